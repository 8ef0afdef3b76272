#include "Exception.h"
#include "TestSupport.h"
#include "XmlDocument.h"

#include <QFile>
#include <gtest/gtest.h>

using kvp::XmlDocument;
using kvp::XmlNode;

namespace {

const QString kStrings = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Strings>
  <Languages>
    <Language ID="1033" Name="English">
      <String Key="Hello">Hello</String>
      <String Key="Bye">Good bye</String>
    </Language>
    <Language ID="1031" Name="Deutsch">
      <String Key="Hello">Grüß Gott</String>
    </Language>
  </Languages>
</Strings>
)");

QStringList namesOf(const std::vector<XmlNode>& nodes) {
    QStringList names;
    for (const XmlNode& node : nodes) names.append(node.name() + QLatin1Char('=') + node.text());
    return names;
}

struct SelectionCase {
    const char* xpath;
    QStringList expected;  // "name=text" of every node, in document order
};

class XmlSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(XmlSelection, SelectsNodesInDocumentOrder) {
    const XmlDocument document = XmlDocument::fromText(kStrings);
    const SelectionCase& c = GetParam();
    EXPECT_EQ(namesOf(document.selectNodes(QString::fromUtf8(c.xpath))), c.expected);
    const XmlNode first = document.selectSingleNode(QString::fromUtf8(c.xpath));
    EXPECT_EQ(first.isNull(), c.expected.isEmpty());
    if (!c.expected.isEmpty()) {
        EXPECT_EQ(first.name() + QLatin1Char('=') + first.text(), c.expected.front());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlSelection,
    ::testing::Values(
        SelectionCase{"/Strings/Languages/Language[@ID=1033]/String",
                      {QStringLiteral("String=Hello"), QStringLiteral("String=Good bye")}},
        SelectionCase{"/Strings/Languages/Language[@ID=1031]/String[@Key='Hello']", {QStringLiteral("String=Grüß Gott")}},
        SelectionCase{"//Language/@Name", {QStringLiteral("Name=English"), QStringLiteral("Name=Deutsch")}},
        SelectionCase{"//String[. = 'Good bye']/@Key", {QStringLiteral("Key=Bye")}},
        SelectionCase{"/Strings/Languages/Language[last()]/@ID", {QStringLiteral("ID=1031")}},
        SelectionCase{"/Strings/Languages/Language[@ID=1036]", {}},
        SelectionCase{"/Strings/Nothing", {}}));

TEST(XmlDocument, ReadsAttributesAndTextOfSelectedNodes) {
    const XmlDocument document = XmlDocument::fromText(kStrings);
    const XmlNode english = document.selectSingleNode(QStringLiteral("/Strings/Languages/Language[@ID=1033]"));
    ASSERT_FALSE(english.isNull());
    EXPECT_TRUE(english.isElement());
    EXPECT_EQ(english.name(), QStringLiteral("Language"));
    EXPECT_EQ(english.attribute(QStringLiteral("Name")), QStringLiteral("English"));
    EXPECT_TRUE(english.hasAttribute(QStringLiteral("ID")));
    EXPECT_FALSE(english.hasAttribute(QStringLiteral("Missing")));
    EXPECT_EQ(english.attribute(QStringLiteral("Missing")), QString());
    EXPECT_EQ(english.attributeNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("Name")}));
    EXPECT_EQ(english.children().size(), 2u);
    EXPECT_EQ(english.child(QStringLiteral("String")).text(), QStringLiteral("Hello"));
    EXPECT_EQ(english.text(), QStringLiteral("HelloGood bye"));  // all descendant text
    EXPECT_EQ(english.parent().name(), QStringLiteral("Languages"));
    EXPECT_EQ(document.documentElement().name(), QStringLiteral("Strings"));

    // Relative selections, also from an attribute node.
    EXPECT_EQ(namesOf(english.selectNodes(QStringLiteral("String/@Key"))),
              (QStringList{QStringLiteral("Key=Hello"), QStringLiteral("Key=Bye")}));
    const XmlNode id = english.selectSingleNode(QStringLiteral("@ID"));
    ASSERT_TRUE(id.isAttribute());
    EXPECT_EQ(id.text(), QStringLiteral("1033"));
    EXPECT_EQ(id.parent(), english);
    EXPECT_EQ(id.selectSingleNode(QStringLiteral("../@Name")).text(), QStringLiteral("English"));
    EXPECT_TRUE(english.selectSingleNode(QStringLiteral("/Strings")) == document.documentElement());
}

TEST(XmlDocument, MissingNodesAreNullAndReadAsEmpty) {
    const XmlDocument document = XmlDocument::fromText(kStrings);
    XmlNode missing = document.selectSingleNode(QStringLiteral("/Strings/Languages/Language[@ID=1049]"));
    EXPECT_TRUE(missing.isNull());
    EXPECT_FALSE(bool(missing));
    EXPECT_EQ(missing.name(), QString());
    EXPECT_EQ(missing.text(), QString());
    EXPECT_EQ(missing.attribute(QStringLiteral("ID")), QString());
    EXPECT_TRUE(missing.children().empty());
    EXPECT_TRUE(missing.child(QStringLiteral("String")).isNull());
    EXPECT_TRUE(missing.selectNodes(QStringLiteral("String")).empty());
    EXPECT_THROW(missing.setAttribute(QStringLiteral("ID"), QStringLiteral("1")), kvp::Exception);
    EXPECT_THROW(missing.appendChild(QStringLiteral("String")), kvp::Exception);
    EXPECT_THROW(missing.setText(QStringLiteral("x")), kvp::Exception);
    EXPECT_TRUE(XmlDocument().documentElement().isNull());
    EXPECT_TRUE(XmlDocument().isEmpty());
}

struct BadInputCase {
    const char* label;
    const char* input;
    const char* expectedInMessage;
};

class XmlBadText : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(XmlBadText, GivesAFormatErrorWithDescriptionAndOffset) {
    XmlDocument document = XmlDocument::fromText(kStrings);
    try {
        document.loadText(QString::fromUtf8(GetParam().input));
        FAIL() << "no error";
    } catch (const kvp::FormatError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().expectedInMessage))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("offset"))) << e.what();
    }
    // A failed load leaves the previous content.
    EXPECT_EQ(document.documentElement().name(), QStringLiteral("Strings"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlBadText,
    ::testing::Values(BadInputCase{"Mismatch", "<a>\n  <b></c>\n</a>", "line 2, column 8): Start-end tags mismatch"},
                      BadInputCase{"Unclosed", "<a><b></b>", "Start-end tags mismatch"},
                      BadInputCase{"Empty", "", "No document element found"},
                      BadInputCase{"TextOnly", "just text", "offset"},
                      BadInputCase{"BadAttribute", "<a x=1/>", "attribute"}),
    [](const auto& info) { return std::string(info.param.label); });

class XmlBadXPath : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(XmlBadXPath, GivesAFormatError) {
    const XmlDocument document = XmlDocument::fromText(kStrings);
    const QString xpath = QString::fromUtf8(GetParam().input);
    for (const XmlNode& context : {XmlNode(), document.documentElement()}) {
        try {
            (void)context.selectNodes(xpath);
            FAIL() << "no error";
        } catch (const kvp::FormatError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().expectedInMessage))) << e.what();
        }
    }
    EXPECT_THROW(document.selectSingleNode(xpath), kvp::FormatError);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlBadXPath,
                         ::testing::Values(BadInputCase{"Unclosed", "/Strings/Language[@ID=1033", "offset"},
                                           BadInputCase{"EmptyStep", "/Strings//", "offset"},
                                           BadInputCase{"UnknownFunction", "/Strings[frobnicate()]", "offset"},
                                           BadInputCase{"Variable", "/Strings[@ID=$id]", "offset"},
                                           BadInputCase{"NotANodeSet", "count(//Language)", "node set"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(XmlDocument, CreatedDocumentSurvivesSaveAndReload) {
    kvtest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("created.xml"));
    const QString tricky = QStringLiteral("a<b & \"c\" 'd' > Grüße 日本");
    {
        XmlDocument document = XmlDocument::withRoot(QStringLiteral("Strings"));
        XmlNode languages = document.documentElement().appendChild(QStringLiteral("Languages"));
        for (const char* id : {"1033", "1031"}) {
            XmlNode language = languages.appendChild(QStringLiteral("Language"));
            language.setAttribute(QStringLiteral("ID"), QString::fromLatin1(id));
            language.setAttribute(QStringLiteral("Name"), tricky);
            language.appendChild(QStringLiteral("String")).setText(tricky);
        }
        languages.children().back().setAttribute(QStringLiteral("ID"), QStringLiteral("1036"));  // replaces
        document.saveFile(path);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>\n  <Languages>\n")) << bytes.data();
    EXPECT_TRUE(bytes.contains(QStringLiteral("&gt; Grüße 日本").toUtf8()));  // UTF-8, not character references

    const XmlDocument reloaded = XmlDocument::fromFile(path);
    EXPECT_EQ(namesOf(reloaded.selectNodes(QStringLiteral("//Language/@ID"))),
              (QStringList{QStringLiteral("ID=1033"), QStringLiteral("ID=1036")}));
    const XmlNode german = reloaded.selectSingleNode(QStringLiteral("//Language[@ID=1036]"));
    EXPECT_EQ(german.attribute(QStringLiteral("Name")), tricky);
    EXPECT_EQ(german.child(QStringLiteral("String")).text(), tricky);
    EXPECT_EQ(reloaded.toText(), QString::fromUtf8(bytes));
}

TEST(XmlDocument, EditingRemovesAndReplaces) {
    XmlDocument document = XmlDocument::fromText(kStrings);
    XmlNode languages = document.selectSingleNode(QStringLiteral("/Strings/Languages"));
    const XmlNode german = document.selectSingleNode(QStringLiteral("//Language[@ID=1031]"));
    EXPECT_TRUE(languages.removeChild(german));
    EXPECT_FALSE(languages.removeChild(german));
    XmlNode english = languages.child(QStringLiteral("Language"));
    EXPECT_TRUE(english.removeAttribute(QStringLiteral("Name")));
    english.setText(QStringLiteral("only text"));
    EXPECT_EQ(document.documentElement().xml(),
              QStringLiteral("<Strings>\n  <Languages>\n    <Language ID=\"1033\">only text</Language>\n  </Languages>\n</Strings>\n"));
}

TEST(XmlDocument, InvalidNamesAreRefused) {
    XmlDocument document = XmlDocument::withRoot(QStringLiteral("Root"));
    XmlNode root = document.documentElement();
    for (const QString& name : {QString(), QStringLiteral("two words"), QStringLiteral("1st"), QStringLiteral("a<b")}) {
        EXPECT_THROW(root.appendChild(name), kvp::FormatError) << name.toStdString();
        EXPECT_THROW(root.setAttribute(name, QStringLiteral("v")), kvp::FormatError) << name.toStdString();
    }
    EXPECT_THROW(XmlDocument::withRoot(QStringLiteral("bad name")), kvp::FormatError);
    EXPECT_NO_THROW(root.appendChild(QStringLiteral("ns:Élément_1.x-y")));
}

TEST(XmlDocument, FilesInOtherEncodingsAndMissingFiles) {
    kvtest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("utf16.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a n=\"Grüß\"/>");
        file.write("\xFF\xFE", 2);
        file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    EXPECT_EQ(XmlDocument::fromFile(path).documentElement().attribute(QStringLiteral("n")), QStringLiteral("Grüß"));
    EXPECT_THROW(XmlDocument::fromFile(folder.file(QStringLiteral("missing.xml"))), kvp::IOError);
    EXPECT_THROW(XmlDocument::withRoot(QStringLiteral("a")).saveFile(folder.file(QStringLiteral("no/such/folder.xml"))),
                 kvp::IOError);
}

}  // namespace
