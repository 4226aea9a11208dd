#pragma once

#include <QSortFilterProxyModel>

class QFileInfo;
class QFileSystemModel;

// Whether the "Anwendungen" filter lists this file: a program of the platform (a file with
// an execute permission bit on POSIX), and "*.exe" everywhere.
bool offersAsProgram(const QFileInfo& file);

// Sits between the file dialog and its file-system model. The model itself filters by
// name only, which cannot express "executable", so the dialog's name patterns are lifted
// from the model and the choice is made here instead.
class OpenDialogFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // True while the first filter ("Anwendungen") is chosen; otherwise everything shows.
    void setProgramsOnly(bool programsOnly);
    bool programsOnly() const { return m_programsOnly; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_programsOnly = true;
};

// The file the dialog hands back for `path`: a name without an extension that names no
// existing file gets `suffix` when the file with it exists.
QString withDefaultSuffix(const QString& path, const QString& suffix);
