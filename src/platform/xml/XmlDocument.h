#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include <pugixml.hpp>

namespace kvp {

// A node of an XmlDocument: an element (or another node kind an XPath selected) or an
// attribute. A small value; it stays valid while its document lives and the node is not
// removed. A null node (a selection that found nothing) reads as empty everywhere; changing it
// raises kvp::Exception. Names, texts and XPath are QString; the document holds UTF-8.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return !node_ && !attribute_; }
    explicit operator bool() const { return !isNull(); }
    bool isAttribute() const { return bool(attribute_); }
    bool isElement() const { return !attribute_ && node_.type() == pugi::node_element; }

    // The element's or attribute's name; "" for text nodes.
    QString name() const;
    // An element's text is the text of all its descendants in document order (the XPath string
    // value); an attribute's text is its value.
    QString text() const;
    // Replaces an element's content with one text node, or sets an attribute's value.
    void setText(const QString& text);

    // "" when the attribute is missing.
    QString attribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    QStringList attributeNames() const;
    void setAttribute(const QString& name, const QString& value);
    bool removeAttribute(const QString& name);

    // Element children only, in document order.
    std::vector<XmlNode> children() const;
    // The first child element of that name; null when there is none.
    XmlNode child(const QString& name) const;
    XmlNode parent() const;
    XmlNode appendChild(const QString& name);
    // Removes a child of this element (with everything below it); false when it is not one.
    bool removeChild(const XmlNode& child);

    // XPath 1.0 relative to this node. selectSingleNode gives the first match in document
    // order or a null node; a bad expression raises kvp::FormatError.
    XmlNode selectSingleNode(const QString& xpath) const;
    std::vector<XmlNode> selectNodes(const QString& xpath) const;

    // The node's own markup, indented.
    QString xml() const;

    bool operator==(const XmlNode& other) const { return node_ == other.node_ && attribute_ == other.attribute_; }

    // The underlying node, for the few users that need all of pugixml (a null node when this
    // wraps an attribute: see pugiAttribute).
    pugi::xml_node pugiNode() const { return attribute_ ? pugi::xml_node() : node_; }
    pugi::xml_attribute pugiAttribute() const { return attribute_; }

private:
    friend class XmlDocument;
    explicit XmlNode(const pugi::xpath_node& node);
    explicit XmlNode(pugi::xml_node node) : node_(node) {}

    pugi::xml_node element(const char* operation) const;

    pugi::xml_node node_;            // for an attribute: its element
    pugi::xml_attribute attribute_;
};

// An XML document: load from text or a file, query with XPath 1.0, change, save as indented
// UTF-8. Bad XML raises kvp::FormatError with pugixml's description and the offset; a file
// that cannot be read or written raises kvp::IOError. A failed load leaves the document as it was.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    static XmlDocument fromText(const QString& text);
    static XmlDocument fromFile(const QString& path);
    // A new document: an XML declaration and an empty root element.
    static XmlDocument withRoot(const QString& rootName);

    void loadText(const QString& text);
    void loadFile(const QString& path);
    // Replaces the whole content with a declaration and an empty root element; returns the root.
    XmlNode createRoot(const QString& rootName);

    bool isEmpty() const;
    // The root element; null for an empty document.
    XmlNode documentElement() const;

    XmlNode selectSingleNode(const QString& xpath) const;
    std::vector<XmlNode> selectNodes(const QString& xpath) const;

    QString toText() const;
    // Written atomically.
    void saveFile(const QString& path) const;

    pugi::xml_document& pugiDocument() { return *document_; }
    const pugi::xml_document& pugiDocument() const { return *document_; }

private:
    void loadBuffer(const QByteArray& bytes, pugi::xml_encoding encoding, const QString& source);

    std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace kvp
