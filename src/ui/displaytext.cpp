// Decoding the user's bytes for display.
#include "ui/displaytext.h"

#include <QStringDecoder>

QString DecodeText(std::string_view bytes, std::size_t cutTail) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size() - cutTail)));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}
