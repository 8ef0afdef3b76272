#pragma once
// The one process-wide service through which forms and frames get their texts: subscribers
// declare the ids they need, the service reads them from the store in one call and asks every
// subscriber to set its captions; single texts are looked up by id at any time. Before login, or
// when the store lacks a text, a fixed set of texts comes from the interface-text XML of the
// resource bundle, and error texts are found there by result code.
#include "K_MeshvaultFacade.h"
#include "XmlDocument.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

using TTextIds = QList<int32_t>;

// A form or frame that shows interface texts.
class IInterfaceTextTranslation {
public:
    virtual ~IInterfaceTextTranslation() = default;
    // Appends the subscriber's ids (normally with AddInterfaceTextId).
    virtual void TextIds(TTextIds& ATextIDs) = 0;
    // Sets the subscriber's captions from InterfaceText.
    virtual void UpdateTexts() = 0;
};

class TkInterfaceTextTranslation {
public:
    // The path of the interface-text XML in the resource bundle.
    static const QString ResourcePath;

    TkInterfaceTextTranslation(IkmkMeshvault* AMeshvault, std::shared_ptr<const kvp::XmlDocument> ALocalStringsXML);

    static void AddInterfaceTextId(TTextIds& ATextIDs, int32_t ATextId) { ATextIDs.append(ATextId); }
    bool IsRegistered(IInterfaceTextTranslation* ASubscriber) const;
    void RegisterMe(IInterfaceTextTranslation* ASubscriber);
    void UnRegisterMe(IInterfaceTextTranslation* ASubscriber);
    bool IsBroadCasting() const { return FBroadCasting; }
    void BroadCast();
    int32_t InitializeInterfaceTextTranslation(IInterfaceTextTranslation* ASubscriber);
    // The store's text, else for the local ids the XML's text in GetLanguageID's language; "<!>".
    QString InterfaceText(int32_t ATextId) const;
    // A node of the XML in the store connection's current language; "<!>" when missing.
    QString InterfaceTextDll(const QString& AXMLNodePath) const;
    // The XML's error text of a result code, from 1033 only when the current language has no element.
    QString InterfaceTextDll(int32_t AErrorCode) const;
    int32_t ReadTextIds(const TTextIds& ATextIDs);
    int32_t GetLanguageID() const;

    // The node path that stands in for a text id, "" for an id without one.
    static QString LocalTextNode(int32_t ATextId);

private:
    kvp::XmlNode LanguageElement(int32_t ALanguage) const;
    int32_t ConnectionLanguage() const;

    std::vector<IInterfaceTextTranslation*> FList;  // not owned; subscribers unregister before they die
    IkmkMeshvault* FMeshvault;
    std::shared_ptr<const kvp::XmlDocument> FXML;
    bool FBroadCasting = false;
    mutable std::mutex FXMLLock;  // workers read error texts while the main thread reads others
};

// The interface-text XML of the registered resource bundle; raises kvp::IOError when it is missing.
std::shared_ptr<const kvp::XmlDocument> LoadLocalStringsXML();
