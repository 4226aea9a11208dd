#pragma once

#include "store/IniDocument.h"
#include "store/IniFile.h"

#include <QRandomGenerator>
#include <QString>
#include <array>

// A reproducible sequence of writes, erasures and deletions for the tests that kill a
// writer in the middle of its work. Operation `index` of a sequence depends only on the seed
// and the index, so a writer restarted at any index continues the same sequence, and the
// test can work out the file before and after any operation without asking the writer.
struct StressOperation {
    enum class Kind { WriteString, EraseSection, DeleteKey };
    Kind kind = Kind::WriteString;
    QString section;
    QString key;
    QString value;
};

inline StressOperation stressOperation(quint32 seed, qint64 index) {
    const std::array<quint32, 3> seeds{seed, quint32(index), quint32(quint64(index) >> 32)};
    QRandomGenerator random(seeds.data(), qsizetype(seeds.size()));
    // Few names, so that operations often meet what earlier ones left; names differing only
    // in case are the same section or key.
    static const std::array<QString, 4> sections{QStringLiteral("Werkzeuge"),
                                                 QStringLiteral("Büro"), QStringLiteral("BÜRO"),
                                                 QStringLiteral("Spiele")};
    static const std::array<QString, 6> keys{QStringLiteral("Editor"), QStringLiteral("Rechner"),
                                             QStringLiteral("Ärger"),  QStringLiteral("ärger"),
                                             QStringLiteral("k1"),     QStringLiteral("k2")};
    // Blanks at the ends make the value stored in quotation marks; quotes and umlauts inside
    // stay as they are.
    static const QString alphabet = QStringLiteral("abcdefghijXYZ0123456789 \"'\\/.-_äöüß€");

    StressOperation operation;
    operation.section = sections[random.bounded(int(sections.size()))];
    operation.key = keys[random.bounded(int(keys.size()))];
    const int kind = random.bounded(100);
    if (kind < 60) {
        operation.kind = StressOperation::Kind::WriteString;
        const int length = random.bounded(400);
        for (int i = 0; i < length; ++i)
            operation.value += alphabet[random.bounded(int(alphabet.size()))];
    } else if (kind < 85) {
        operation.kind = StressOperation::Kind::DeleteKey;
    } else {
        operation.kind = StressOperation::Kind::EraseSection;
    }
    return operation;
}

inline void applyStressOperation(IniFile& ini, const StressOperation& operation) {
    switch (operation.kind) {
    case StressOperation::Kind::WriteString:
        ini.WriteString(operation.section, operation.key, operation.value);
        break;
    case StressOperation::Kind::EraseSection:
        ini.EraseSection(operation.section);
        break;
    case StressOperation::Kind::DeleteKey:
        ini.DeleteKey(operation.section, operation.key);
        break;
    }
}

// The same operation on a document in memory: what the file must hold once it is done.
inline void applyStressOperation(IniDocument& document, const StressOperation& operation) {
    switch (operation.kind) {
    case StressOperation::Kind::WriteString:
        setIniValue(document, operation.section, operation.key, operation.value);
        break;
    case StressOperation::Kind::EraseSection:
        eraseIniSection(document, operation.section);
        break;
    case StressOperation::Kind::DeleteKey:
        deleteIniKey(document, operation.section, operation.key);
        break;
    }
}
