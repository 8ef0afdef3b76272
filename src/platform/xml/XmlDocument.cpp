#include "XmlDocument.h"

#include "Exception.h"

#include <QFile>
#include <QSaveFile>

#include <sstream>
#include <string>

namespace kvp {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
constexpr const char* kIndent = "  ";

std::string utf8(const QString& text) { return text.toStdString(); }

QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

// Names are checked so that what we write can always be read back; the check is the simple
// part of the XML name rules (no markup or white space, no leading digit, '-' or '.').
void checkName(const QString& name) {
    static const QString forbidden = QStringLiteral("<>&\"'=/!?;,()[]{}\\`$%*+@#^|~");
    bool valid = !name.isEmpty() && !name.front().isDigit() && name.front() != QLatin1Char('-') &&
                 name.front() != QLatin1Char('.');
    for (const QChar c : name) valid = valid && !c.isSpace() && !forbidden.contains(c) && c.unicode() >= 0x20;
    if (!valid) throw FormatError(QStringLiteral("\"%1\" is not a valid XML name").arg(name));
}

pugi::xpath_query compile(const QString& xpath) {
    try {
        pugi::xpath_query query(utf8(xpath).c_str());
        if (query.return_type() != pugi::xpath_type_node_set)
            throw FormatError(QStringLiteral("XPath \"%1\" does not evaluate to a node set").arg(xpath));
        return query;
    } catch (const pugi::xpath_exception& e) {
        throw FormatError(QStringLiteral("Invalid XPath \"%1\" at offset %2: %3")
                              .arg(xpath)
                              .arg(e.result().offset)
                              .arg(fromUtf8(e.result().description())));
    }
}

pugi::xpath_node_set evaluate(const QString& xpath, const pugi::xpath_node& context) {
    const pugi::xpath_query query = compile(xpath);
    try {
        pugi::xpath_node_set nodes = query.evaluate_node_set(context);
        nodes.sort();
        return nodes;
    } catch (const pugi::xpath_exception& e) {
        throw FormatError(QStringLiteral("XPath \"%1\" cannot select nodes: %2").arg(xpath, fromUtf8(e.what())));
    }
}

pugi::xpath_node contextOf(const pugi::xml_node& node, const pugi::xml_attribute& attribute) {
    return attribute ? pugi::xpath_node(attribute, node) : pugi::xpath_node(node);
}

template <class Node>
std::vector<XmlNode> toNodes(const pugi::xpath_node_set& set, Node make) {
    std::vector<XmlNode> nodes;
    nodes.reserve(set.size());
    for (const pugi::xpath_node& node : set) nodes.push_back(make(node));
    return nodes;
}

void appendText(const pugi::xml_node& node, std::string& out) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) out += node.value();
    for (const pugi::xml_node& child : node.children()) appendText(child, out);
}

// "line L, column C" for a UTF-8 buffer, so that an error points at the place in an editor.
QString position(const QByteArray& bytes, ptrdiff_t offset) {
    const QByteArray before = bytes.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return QStringLiteral("line %1, column %2")
        .arg(before.count('\n') + 1)
        .arg(QString::fromUtf8(before.mid(lineStart)).size() + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// XmlNode

XmlNode::XmlNode(const pugi::xpath_node& node)
    : node_(node.attribute() ? node.parent() : node.node()), attribute_(node.attribute()) {}

pugi::xml_node XmlNode::element(const char* operation) const {
    if (!isElement())
        throw Exception(QStringLiteral("Cannot %1: the XML node is not an element").arg(QLatin1String(operation)));
    return node_;
}

QString XmlNode::name() const { return fromUtf8(attribute_ ? attribute_.name() : node_.name()); }

QString XmlNode::text() const {
    if (attribute_) return fromUtf8(attribute_.value());
    std::string out;
    appendText(node_, out);
    return QString::fromStdString(out);
}

void XmlNode::setText(const QString& text) {
    if (attribute_) {
        attribute_.set_value(utf8(text).c_str());
        return;
    }
    pugi::xml_node target = element("set the text");
    while (target.first_child()) target.remove_child(target.first_child());
    target.append_child(pugi::node_pcdata).set_value(utf8(text).c_str());
}

QString XmlNode::attribute(const QString& name) const {
    return isElement() ? fromUtf8(node_.attribute(utf8(name).c_str()).value()) : QString();
}

bool XmlNode::hasAttribute(const QString& name) const {
    return isElement() && bool(node_.attribute(utf8(name).c_str()));
}

QStringList XmlNode::attributeNames() const {
    QStringList names;
    if (isElement())
        for (const pugi::xml_attribute& attribute : node_.attributes()) names.append(fromUtf8(attribute.name()));
    return names;
}

void XmlNode::setAttribute(const QString& name, const QString& value) {
    pugi::xml_node target = element("set an attribute");
    checkName(name);
    const std::string key = utf8(name);
    pugi::xml_attribute attribute = target.attribute(key.c_str());
    if (!attribute) attribute = target.append_attribute(key.c_str());
    attribute.set_value(utf8(value).c_str());
}

bool XmlNode::removeAttribute(const QString& name) {
    return isElement() && node_.remove_attribute(utf8(name).c_str());
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> nodes;
    if (!attribute_)
        for (const pugi::xml_node& child : node_.children())
            if (child.type() == pugi::node_element) nodes.push_back(XmlNode(child));
    return nodes;
}

XmlNode XmlNode::child(const QString& name) const {
    return attribute_ ? XmlNode() : XmlNode(node_.child(utf8(name).c_str()));
}

XmlNode XmlNode::parent() const { return XmlNode(node_ && !attribute_ ? node_.parent() : node_); }

XmlNode XmlNode::appendChild(const QString& name) {
    pugi::xml_node target = element("append a child");
    checkName(name);
    return XmlNode(target.append_child(utf8(name).c_str()));
}

bool XmlNode::removeChild(const XmlNode& child) {
    return isElement() && child.isElement() && child.node_.parent() == node_ && node_.remove_child(child.node_);
}

XmlNode XmlNode::selectSingleNode(const QString& xpath) const {
    const std::vector<XmlNode> nodes = selectNodes(xpath);
    return nodes.empty() ? XmlNode() : nodes.front();
}

std::vector<XmlNode> XmlNode::selectNodes(const QString& xpath) const {
    if (isNull()) {
        compile(xpath);  // a bad expression is an error whatever the context
        return {};
    }
    return toNodes(evaluate(xpath, contextOf(node_, attribute_)),
                   [](const pugi::xpath_node& node) { return XmlNode(node); });
}

QString XmlNode::xml() const {
    if (attribute_) return QStringLiteral("%1=\"%2\"").arg(name(), text().toHtmlEscaped());
    std::ostringstream stream;
    node_.print(stream, kIndent, pugi::format_default, pugi::encoding_utf8);
    return QString::fromStdString(stream.str());
}

// ---------------------------------------------------------------------------------------------
// XmlDocument

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}

XmlDocument::~XmlDocument() = default;

XmlDocument::XmlDocument(XmlDocument&& other) noexcept : XmlDocument() { std::swap(document_, other.document_); }

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    std::swap(document_, other.document_);
    return *this;
}

XmlDocument XmlDocument::fromText(const QString& text) {
    XmlDocument document;
    document.loadText(text);
    return document;
}

XmlDocument XmlDocument::fromFile(const QString& path) {
    XmlDocument document;
    document.loadFile(path);
    return document;
}

XmlDocument XmlDocument::withRoot(const QString& rootName) {
    XmlDocument document;
    document.createRoot(rootName);
    return document;
}

void XmlDocument::loadText(const QString& text) {
    loadBuffer(text.toUtf8(), pugi::encoding_utf8, QStringLiteral("XML text"));
}

void XmlDocument::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IOError(QStringLiteral("Cannot read the XML file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IOError(QStringLiteral("Cannot read the XML file \"%1\": %2").arg(path, file.errorString()));
    loadBuffer(bytes, pugi::encoding_auto, QStringLiteral("XML file \"%1\"").arg(path));
}

void XmlDocument::loadBuffer(const QByteArray& bytes, pugi::xml_encoding encoding, const QString& source) {
    auto loaded = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = loaded->load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions, encoding);
    if (!result) {
        QString where = QStringLiteral("offset %1").arg(result.offset);
        if (result.encoding == pugi::encoding_utf8) where += QStringLiteral(" (%1)").arg(position(bytes, result.offset));
        throw FormatError(QStringLiteral("Invalid %1 at %2: %3").arg(source, where, fromUtf8(result.description())));
    }
    document_ = std::move(loaded);
}

XmlNode XmlDocument::createRoot(const QString& rootName) {
    checkName(rootName);
    document_->reset();
    pugi::xml_node declaration = document_->append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    return XmlNode(document_->append_child(utf8(rootName).c_str()));
}

bool XmlDocument::isEmpty() const { return !document_->first_child(); }

XmlNode XmlDocument::documentElement() const { return XmlNode(document_->document_element()); }

XmlNode XmlDocument::selectSingleNode(const QString& xpath) const {
    const std::vector<XmlNode> nodes = selectNodes(xpath);
    return nodes.empty() ? XmlNode() : nodes.front();
}

std::vector<XmlNode> XmlDocument::selectNodes(const QString& xpath) const {
    return toNodes(evaluate(xpath, pugi::xpath_node(*document_)),
                   [](const pugi::xpath_node& node) { return XmlNode(node); });
}

QString XmlDocument::toText() const {
    std::ostringstream stream;
    document_->save(stream, kIndent, pugi::format_default, pugi::encoding_utf8);
    return QString::fromStdString(stream.str());
}

void XmlDocument::saveFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IOError(QStringLiteral("Cannot write the XML file \"%1\": %2").arg(path, file.errorString()));
    file.write(toText().toUtf8());
    if (!file.commit())
        throw IOError(QStringLiteral("Cannot write the XML file \"%1\": %2").arg(path, file.errorString()));
}

}  // namespace kvp
