#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// Windows-1252, the code page of entry files written by older versions. Qt offers no codec
// for it without ICU. The five bytes the code page leaves undefined map to the C1 control
// characters of the same number, so every byte sequence decodes and encodes back unchanged.
QString decodeWindows1252(QByteArrayView bytes);

// Nothing when the text holds a character the code page cannot represent: the caller must
// refuse such a write rather than store a substitute.
std::optional<QByteArray> encodeWindows1252(QStringView text);
