#include "K_Utils.h"

#include "FormatSettings.h"
#include "Exception.h"
#include "FrameworkTestSupport.h"
#include "K_Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void Touch(const QString& APath) {
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Letters are 10 pixels wide, dots 1, so that "..." is narrow and every step can be computed.
int32_t TestWidth(const QString& AText) {
    int32_t width = 0;
    for (QChar c : AText) width += c == QLatin1Char('.') ? 1 : 10;
    return width;
}

TEST(K_UtilsTest, CaptionsAreShortenedAtTheEndOrInTheMiddle) {
    struct Case {
        QString text;
        int32_t width;
        int32_t mode;
        QString expected;
    } cases[] = {
        {"", 5, 0, ""},
        {"abcd", 3, 0, "..."},          // "..." alone does not fit
        {"abcd", 40, 0, "abcd"},        // fits exactly
        {"abcdef", 59, 0, "abcde..."},  // one pixel too wide
        {"abcdef", 30, 0, "ab..."},
        {"abcd", 39, 1, "a...cd"},
        {"abcdefgh", 50, 1, "a...fgh"},
        {"ab", 5, 1, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.width));
        EXPECT_EQ(GetCaptionWithElipses(TestWidth, c.text, c.width, c.mode), c.expected);
    }
    // With a real font the result is narrower than the width asked for.
    const QFont font = QApplication::font();
    const QString text = QStringLiteral("A caption much too long for its column");
    const int32_t width = GetWidthText(text, font) / 2;
    const QString shortened = GetCaptionWithElipses(font, text, width, 0);
    EXPECT_TRUE(shortened.endsWith("..."));
    EXPECT_LT(GetWidthText(shortened, font), width);
    EXPECT_GT(GetWidthText(text, font), GetWidthText(QStringLiteral("A"), font));
}

TEST(K_UtilsTest, TextRoutines) {
    const std::pair<QString, QString> accel[] = {
        {"A & B", "A && B"}, {"A && B", "A && B"}, {"&Save", "&&Save"}, {"a&&&b", "a&&&b"}, {"&", "&&"}, {"x&y&", "x&&y&&"}};
    for (const auto& [text, expected] : accel) EXPECT_EQ(FixAccelChars(text), expected) << text.toStdString();

    EXPECT_EQ(GenerateValidThreadName("Reader #1 (x)"), QStringLiteral("Reader1x"));
    EXPECT_EQ(GenerateValidThreadName("a_B9"), QStringLiteral("a_B9"));
    const QString ticks = GenerateValidThreadName(" #!(). ");
    bool number = false;
    ticks.toULongLong(&number);
    EXPECT_TRUE(number) << ticks.toStdString();

    EXPECT_EQ(IndexOfFirstCapitalLetter("mrSmith"), 3);
    EXPECT_EQ(IndexOfFirstCapitalLetter("abc"), 0);
    EXPECT_EQ(IndexOfFirstCapitalLetter(QString::fromUtf8("\u00C9mile")), 1);
    EXPECT_EQ(CompareStrByFirstUppercase("abcD", "xyzD"), 0);
    EXPECT_GT(CompareStrByFirstUppercase("mrSmith", "Jones"), 0);
    EXPECT_LT(CompareStrByFirstUppercase("abc", "xyz"), 0);

    const kvp::FormatSettings& comma = kvp::FormatSettings::invariant();
    const std::pair<int64_t, QString> sizes[] = {
        {0, "1 KB"}, {1024, "1 KB"}, {1025, "2 KB"}, {1048576, "1,024 KB"}, {1073741824, "1,048,576 KB"}, {999 * 1024, "999 KB"}};
    for (const auto& [size, expected] : sizes) EXPECT_EQ(FormatByteSize(size, "KB", comma), expected) << size;

    const std::pair<uint8_t, uint8_t> documentToLong[] = {{0, 255}, {1, 0}, {5, 4}, {6, 255}};
    for (const auto& [document, longText] : documentToLong) EXPECT_EQ(DocumentFormatToLongTextFormat(document), longText);
    const std::pair<uint8_t, uint8_t> longToDocument[] = {{0, 1}, {4, 5}, {5, 0}, {7, 0}};
    for (const auto& [longText, document] : longToDocument) EXPECT_EQ(LongTextFormatToDocumentFormat(longText), document);

    QStringList keys = {"K1", "K2", "K1", "", "K3", "K2"};
    EliminateDuplicateKeys(keys);
    EXPECT_EQ(keys, QStringList({"K1", "K2", "K3"}));
    QStringList single = {""};
    EliminateDuplicateKeys(single);
    EXPECT_EQ(single, QStringList({""}));
}

TEST(K_UtilsTest, TimeArithmetic) {
    EXPECT_EQ(DateTimeToMilliseconds(0.0), 693594LL * 86400000LL);
    EXPECT_EQ(DateTimeToMilliseconds(1.5), 693595LL * 86400000LL + 43200000LL);
    EXPECT_EQ(MillisecondsBetween(1.25, 3.0), MillisecondsBetween(3.0, 1.25));
    EXPECT_EQ(MillisecondsBetween(1.25, 3.0), 151200000LL);
}

TEST(K_UtilsTest, NextFreeFileNameCountsOnFromTheHighestIndex) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    EXPECT_EQ(GetNewFileNameWithNextIndex("Report.docx", folder), QStringLiteral("Report (2).docx"));
    for (const char* name : {"Report (2).docx", "Report (5).docx", "Report (9).pdf", "Report (x).docx", "Report.docx"})
        Touch(folder + name);
    EXPECT_EQ(GetNewFileNameWithNextIndex("Report.docx", folder), QStringLiteral("Report (6).docx"));
    // A name that would leave its folder gives nothing.
    EXPECT_EQ(GetNewFileNameWithNextIndex("../Report.docx", folder), QString());
    EXPECT_EQ(GetNewFileNameWithNextIndex("sub/Report.docx", folder), QString());
}

TEST(K_UtilsTest, FolderRoutinesStayInsideTheirFolder) {
    QTemporaryDir dir;
    const QString outside = dir.path() + "/outside.tmp";
    const QString folder = dir.path() + "/inner";
    QDir().mkpath(folder + "/sub");
    Touch(outside);
    Touch(folder + "/a.tmp");
    Touch(folder + "/b.txt");
    Touch(folder + "/sub/c.tmp");
    DelFilesFromDir(0, folder, "../*.tmp", false);
    DelFilesFromDir(0, folder, "sub/*.tmp", false);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(folder + "/sub/c.tmp"));
    DelFilesFromDir(0, folder, "*.tmp", false);
    EXPECT_FALSE(QFile::exists(folder + "/a.tmp"));
    EXPECT_TRUE(QFile::exists(folder + "/b.txt"));
    DelFilesFromDir(0, folder, "*", true);
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST(K_UtilsTest, UndoableDeletesGoToTheTrash) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    Touch(folder + "old.log");
    Touch(folder + "new.log");
    QFile old(folder + "old.log");
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime));
    old.close();
    DeleteOldFilesFromDir(0, folder, 0);
    EXPECT_TRUE(QFile::exists(folder + "old.log"));
    DeleteOldFilesFromDir(0, folder, 5);
    EXPECT_FALSE(QFile::exists(folder + "old.log"));
    EXPECT_TRUE(QFile::exists(folder + "new.log"));
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    EXPECT_FALSE(QDir(trash).entryList({"old*.log"}).isEmpty());
    EXPECT_TRUE(kDeleteFile(0, folder + "new.log", true, false, false));
    EXPECT_TRUE(QDir(trash).entryList({"new*.log"}).isEmpty());
    EXPECT_FALSE(kDeleteFile(0, folder + "missing.log", true, false, true));
    Touch(folder + "src.txt");
    EXPECT_TRUE(kCopyfile(0, folder + "src.txt", folder + "copy.txt", true));
    EXPECT_TRUE(QFile::exists(folder + "copy.txt"));
}

TEST(K_UtilsTest, AdvisoryLocksTellWhetherAFileIsHeld) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/held.dat";
    EXPECT_FALSE(LockFile(""));
    EXPECT_TRUE(LockFile(path));  // missing
    Touch(path);
    EXPECT_TRUE(LockFile(path));
    EXPECT_FALSE(IsFileOpen(path));
    EXPECT_TRUE(CanReadFile(path));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(LockFile(path));
    EXPECT_TRUE(IsFileOpen(path));
    ::close(fd);
    EXPECT_TRUE(LockFile(path));
    EXPECT_TRUE(UnLockFile(path));
}

TEST(K_UtilsTest, CursorsReachTheWholeControlTree) {
    QWidget top;
    auto* splitter = new QSplitter(Qt::Vertical, &top);
    splitter->addWidget(new QWidget);
    auto* grandChild = new QWidget(splitter->widget(0));
    splitter->addWidget(new QWidget);
    SetCursor(&top, Qt::ArrowCursor);
    EXPECT_EQ(splitter->handle(1)->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(grandChild->cursor().shape(), Qt::ArrowCursor);
    SetCursor(&top, Qt::WaitCursor);
    EXPECT_EQ(splitter->handle(1)->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(grandChild->cursor().shape(), Qt::WaitCursor);
}

TEST(K_UtilsTest, AGradientFillsItsBands) {
    QImage image(10, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    DrawGradient(painter, QRect(0, 0, 10, 4), QColor(0, 0, 0), QColor(200, 100, 50), 2, false);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(4, 3), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 0), QColor(200, 100, 50));
    EXPECT_EQ(image.pixelColor(9, 3), QColor(200, 100, 50));
}

TEST(K_UtilsTest, DefaultFoldersLieBelowTheLocalApplicationFolder) {
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Kovalin Technologies/App";
    EXPECT_EQ(GetLocalAppDataPath("App"), local);
    EXPECT_EQ(GetDefaultDebugFilesPath("App"), local + "/Debug Files");
    EXPECT_EQ(GetDefaultCacheFolderPath("App"), local + "/Cache");
    EXPECT_EQ(GetDefaultTempFolderPath("App"), local + "/Temp");
    EXPECT_EQ(GetDefaultViewFolderPath("App"), local + "/View");
    EXPECT_EQ(GetDefaultDictionaryFolderPath("App"), local + "/Dictionary");
    EXPECT_TRUE(GetDefaultDictionaryRepositoryPath("App").endsWith("/Dictionaries"));
}

}  // namespace

namespace {

TEST(K_UtilsTest, ResourceTextsComeAsLinesEndedByCrLf) {
    fwtest::LocalStrings();  // registers the bundle
    const QString text = GetTextFromResource(TkInterfaceTextTranslation::ResourcePath);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</Strings>\r\n")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    EXPECT_EQ(GetTextFromResource(QString()), QString());
    EXPECT_THROW(GetTextFromResource(QStringLiteral(":/strings/Missing.xml")), kvp::IOError);
}

TEST(K_UtilsTest, PaintingIsLockedAndUnlocked) {
    QWidget widget;
    LockPainting(&widget);
    EXPECT_FALSE(widget.updatesEnabled());
    UnLockPainting(&widget);
    EXPECT_TRUE(widget.updatesEnabled());
    LockPainting(nullptr);
    UnLockPainting(nullptr);
}

}  // namespace
