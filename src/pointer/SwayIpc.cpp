/*
 * Picks the focused output's rectangle out of sway's JSON answer, without contacting sway itself.
 */
#include "pointer/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<QRect> focusedOutput(const QByteArray& outputs) {
    for (const QJsonValue output : QJsonDocument::fromJson(outputs).array()) {
        if (!output["focused"].toBool())
            continue;
        const QJsonObject rect = output["rect"].toObject();
        const QRect place(rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(),
                          rect["height"].toInt());
        // Missing numbers read as 0, so a rectangle without width or height counts as none.
        return place.isEmpty() ? std::nullopt : std::optional(place);
    }
    return std::nullopt;
}
