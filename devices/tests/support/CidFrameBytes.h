#pragma once

// Bytes of caller-ID frames shared by the frame and device tests.

#include <QByteArray>
#include <QString>

inline const QByteArray kStx("\x02", 1);
inline const QByteArray kEtx("\x03", 1);
// The caller's number the frames carry.
inline const QString kMobile = QStringLiteral("01012345678");
