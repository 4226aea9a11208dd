#include "launcher/DeleteAll.h"

#include <algorithm>

QString DeleteAll(const QString& text, const QString& part) {
    if (part.isEmpty())
        return text;
    QString result = text;
    qsizetype from = 0;
    qsizetype found = 0;
    while ((found = result.indexOf(part, from)) >= 0) {
        result.remove(found, part.size());
        // Everything before `found` was free of the part and is unchanged, so a new
        // occurrence has to reach into the joint.
        from = std::max<qsizetype>(0, found - part.size() + 1);
    }
    return result;
}
