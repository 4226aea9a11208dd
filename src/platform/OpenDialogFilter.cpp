/*
 * Decides row by row what the file dialog lists and completes a typed name that lacks its
 * extension; changing the filter makes the proxy test its rows again.
 */
#include "platform/OpenDialogFilter.h"

#include <QFileInfo>
#include <QFileSystemModel>

void OpenDialogFilter::setProgramsOnly(bool programsOnly) {
    if (m_programsOnly == programsOnly)
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    // Newer Qt wants to hear of a change before the filter changes, and deprecates the
    // older call; Qt before 6.9 has only that one.
    beginFilterChange();
    m_programsOnly = programsOnly;
    endFilterChange(QSortFilterProxyModel::Direction::Rows);
#else
    m_programsOnly = programsOnly;
    invalidateRowsFilter();
#endif
}

bool OpenDialogFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!m_programsOnly)
        return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return true;
    const QModelIndex index = files->index(sourceRow, 0, sourceParent);
    // Directories pass even with programs only, or the user could not browse down to a program.
    if (files->isDir(index))
        return true;
    return offersAsProgram(QFileInfo(files->filePath(index)));
}

QString withDefaultSuffix(const QString& path, const QString& suffix) {
    const QFileInfo typed(path);
    // Any dot counts as an extension: with suffix "exe", "setup" can become "setup.exe", but
    // "setup.v2" stays as typed.
    if (suffix.isEmpty() || typed.exists() || typed.fileName().contains(u'.'))
        return path;
    const QString completed = path + u'.' + suffix;
    return QFileInfo::exists(completed) ? completed : path;
}
