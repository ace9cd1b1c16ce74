// The clipboard seam: the editor's bytes come back exactly; other programs' text arrives as ANSI with CR LF line ends.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <string>

#include "platform/PlatClip.h"

namespace {

TEST(PlatClipTest, TheEditorsBytesComeBackExactly)
{
    const std::string bytes = std::string("***EBCDIC data, do not paste into ASCII field or file***") +
                              "\xC1\xC2\x0D\x25\x81\x9D\xFF";
    ASSERT_TRUE(PlatClipboardSetBytes(bytes.data(), bytes.size()));
    std::string back;
    ASSERT_TRUE(PlatClipboardGetBytes(&back));
    EXPECT_EQ(back, bytes);
}

TEST(PlatClipTest, OtherProgramsSeeTextAndTheirTextComesInAsAnsi)
{
    const std::string ansi = "caf\xE9 \x80\r\nline\r\n";
    ASSERT_TRUE(PlatClipboardSetBytes(ansi.data(), ansi.size()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\u00e9 \u20ac\r\nline\r\n"));
    // Text another program put there: Unix line ends become CR LF, a character without an ANSI byte '?'.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("na\u00efve \u20ac\nnext\r\n\u4e2d"));
    std::string in;
    ASSERT_TRUE(PlatClipboardGetBytes(&in));
    EXPECT_EQ(in, "na\xEFve \x80\r\nnext\r\n?");
}

TEST(PlatClipTest, AClipboardWithoutTextHasNone)
{
    auto *mime = new QMimeData;
    mime->setData("image/png", QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(mime);
    std::string in = "unchanged";
    EXPECT_FALSE(PlatClipboardGetBytes(&in));
}

} // namespace
