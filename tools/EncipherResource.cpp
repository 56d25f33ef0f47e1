// Build-time tool: enciphers one resource source into the form the program's resource loader
// reads (Base64 lines of AES-256-CBC ciphertext under the build's resource key, derived IV).
//
//   dalvenor_encipher <source file> <output file>
//
// The source must be UTF-8 text. Exit code 0 on success, 1 on any error.

#include "DalvenorResourceKey.h"
#include "UEncryptionUtils.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace {

int Fail(const char *AMessage, const char *APath)
{
    std::fprintf(stderr, "dalvenor_encipher: %s: %s\n", AMessage, APath);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dalvenor_encipher <source file> <output file>\n");
        return 1;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly))
        return Fail("cannot read", argv[1]);
    const QByteArray plain = source.readAll();
    if (!TEncryptionUtil::DecodeUtf8(plain))
        return Fail("not UTF-8 text", argv[1]);

    const std::optional<QByteArray> cipher =
        TEncryptionUtil::EncryptBytes(plain, QByteArray(dalvenor::kResourceKeyText), {});
    if (!cipher)
        return Fail("cannot encipher", argv[1]);

    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly))
        return Fail("cannot write", argv[2]);
    output.write(TEncryptionUtil::ToBase64Lines(*cipher));
    if (!output.commit())
        return Fail("cannot write", argv[2]);
    return 0;
}
