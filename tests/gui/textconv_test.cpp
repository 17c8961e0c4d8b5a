// A file's text through a QPlainTextEdit and back: loaded and saved without a change it is
// byte for byte the file, edited it keeps its encoding and line ends, and the byte offsets of
// the codec select the same characters as the editor's cursor positions.
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QtTest>

#include "platform/qt/textconv.h"
#include "platform/textfile.h"

class TextConvTest : public QObject {
    Q_OBJECT
  private slots:
    void UnchangedTextSavesTheSameBytes_data();
    void UnchangedTextSavesTheSameBytes();
    void OneCharacterTypedKeepsTheFormat();
    void WhatTheEditorWouldChangeIsReadOnly();
    void ByteOffsetsSelectTheSameText();
    void ReplaceTextKeepsALeadingByteOrderMark();
};

namespace {

std::string Encode(const QPlainTextEdit& edit, TextFormat format) {
    std::string bytes;
    if (EncodeFileText(DocumentText(*edit.document()), format, bytes) != 1) return "(failed)";
    return bytes;
}

}  // namespace

void TextConvTest::UnchangedTextSavesTheSameBytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBFline\n");
    QTest::newRow("UTF-8 multibyte") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    QTest::newRow("no-break space, line separator") << QByteArray(
        "a\xC2\xA0"
        "b\xE2\x80\xA8"
        "c\n");
    QTest::newRow("Latin-1") << QByteArray("caf\xE9 \xA0 \x85 \xFF\n");
    // The five bytes WHATWG leaves to the C1 controls among the quotes and the euro sign.
    QTest::newRow("windows-1252") << QByteArray("\x80 \x81\x8D\x8F\x90\x9D \x93q\x94 \x96\n");
    QTest::newRow("UTF-16 LE, CR LF") << QByteArray(
        "\xFF\xFE"
        "a\0\xA0\0\r\0\n\0\x3D\xD8\x00\xDE\r\0\n\0",
        18);
    QTest::newRow("UTF-16 BE, a no-break space and a line separator")
        << QByteArray("\xFE\xFF\0a\0\xA0\x20\x28\0b\0\n", 12);
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n\r\nthree\r\n");
    QTest::newRow("no final line feed") << QByteArray("one\ntwo");
    QTest::newRow("tab-indented") << QByteArray("\tif (x)\n\t\ty();\n");
    QTest::newRow("control characters") << QByteArray(
        "a\x01\x0B\x0C\x1F"
        "b\n");
    QTest::newRow("empty lines only") << QByteArray("\n\n\n");
}

void TextConvTest::UnchangedTextSavesTheSameBytes() {
    QFETCH(QByteArray, file);
    const std::string bytes(file.constData(), static_cast<std::size_t>(file.size()));
    const FileText text = DecodeFileText(bytes);
    QVERIFY(text.Writable);
    QPlainTextEdit edit;
    edit.setPlainText(ToQString(text.Text));
    QCOMPARE(Encode(edit, text.Format), bytes);
}

// Load, type one character, save: the rest of the file is as it was.
void TextConvTest::OneCharacterTypedKeepsTheFormat() {
    struct Case {
        QByteArray File;
        std::size_t AtByte;
        QString Typed;
        QByteArray Saved;
    };
    const Case cases[] = {
        {QByteArray("ab\r\ncd\r\n"), 4, QStringLiteral("\u00E9"),
         QByteArray("ab\r\n\xC3\xA9"
                    "cd\r\n")},
        {QByteArray("\xE9t\xE9\n"), 1, QStringLiteral("x"), QByteArray("\xE9xt\xE9\n")},
        {QByteArray("\xEF\xBB\xBFz"), 3, QStringLiteral("y"), QByteArray("\xEF\xBB\xBFyz")},
        {QByteArray("\x93q\x94\n"), 1, QStringLiteral("\u2014"), QByteArray("\x93\x97q\x94\n")},
        {QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0b\0",
                    10),
         8, QStringLiteral("\u00E9"),
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0\xE9\0b\0",
                    12)},
        {QByteArray("\xFE\xFF\0z", 4), 2, QStringLiteral("\U0001F600"),
         QByteArray("\xFE\xFF\xD8\x3D\xDE\x00\0z", 8)},
    };
    for (const Case& c : cases) {
        const std::string bytes = c.File.toStdString();
        const FileText text = DecodeFileText(bytes);
        QPlainTextEdit edit;
        edit.setPlainText(ToQString(text.Text));
        QTextCursor cursor(edit.document());
        cursor.setPosition(
            static_cast<int>(ShownOffsetOf(bytes, text.Format, c.AtByte, Round::Down)));
        cursor.insertText(c.Typed);
        QCOMPARE(QByteArray::fromStdString(Encode(edit, text.Format)), c.Saved);
    }
}

// The reasons a file opens read-only are real: through the editor these bytes would change.
void TextConvTest::WhatTheEditorWouldChangeIsReadOnly() {
    for (const QByteArray& file : {QByteArray("a\rb"), QByteArray("x\xE2\x80\xA9y"),
                                   QByteArray("x\xEF\xB7\x90y"), QByteArray("a\nb\r\n")}) {
        const std::string bytes(file.constData(), static_cast<std::size_t>(file.size()));
        const FileText text = DecodeFileText(bytes);
        QVERIFY2(!text.Writable, file.constData());
        QPlainTextEdit edit;
        edit.setPlainText(ToQString(text.Text));
        QVERIFY2(Encode(edit, text.Format) != bytes, file.constData());
    }
}

// The byte range of each character of the file selects that character in the editor, and the
// editor's selection gives the byte range back.
void TextConvTest::ByteOffsetsSelectTheSameText() {
    const std::string bytes =
        "a\r\nb\xC3\xA9"
        "c\xF0\x9F\x98\x80"
        "d\r\n\xE2\x82\xAC";
    const FileText text = DecodeFileText(bytes);
    const TextFormat enc = text.Format;
    QPlainTextEdit edit;
    edit.setPlainText(ToQString(text.Text));
    const struct {
        TextRange Bytes;
        QString Selected;
    } cases[] = {
        {{4, 6}, QStringLiteral("\u00E9")},   {{6, 11}, QStringLiteral("c\U0001F600")},
        {{0, 4}, QStringLiteral("a\u2029b")},  // selectedText shows a break as U+2029
        {{11, 13}, QStringLiteral("d")},       // "d" and a CR: the line break stays out
        {{14, 17}, QStringLiteral("\u20AC")},
    };
    for (const auto& c : cases) {
        const TextRange shown = ShownRangeOf(bytes, enc, c.Bytes);
        QTextCursor cursor(edit.document());
        cursor.setPosition(static_cast<int>(shown.Start));
        cursor.setPosition(static_cast<int>(shown.End), QTextCursor::KeepAnchor);
        QCOMPARE(cursor.selectedText(), c.Selected);
        const TextRange back = ByteRangeOf(bytes, enc,
                                           {static_cast<std::size_t>(cursor.selectionStart()),
                                            static_cast<std::size_t>(cursor.selectionEnd())});
        QCOMPARE(back.Start, SnapToCharacters(bytes, enc, c.Bytes).Start);
        QCOMPARE(back.End, SnapToCharacters(bytes, enc, c.Bytes).End);
    }
}

void TextConvTest::ReplaceTextKeepsALeadingByteOrderMark() {
    const QString text = FromUtf8Text("\xEF\xBB\xBFx\xC3\xA9");
    QCOMPARE(text, QStringLiteral("\uFEFFx\u00E9"));
}

QTEST_MAIN(TextConvTest)
#include "textconv_test.moc"
