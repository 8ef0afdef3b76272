#include "K_InterfaceTextTranslations.h"

#include "Exception.h"
#include "K_ErrorHandler.h"
#include "K_Globals.h"
#include "MSK_GlobalRoutines.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace {

const QString kNoText = QStringLiteral("<!>");

struct TLocalTextNode {
    int32_t TextId;
    const char16_t* Path;
};

const TLocalTextNode kLocalTextNodes[] = {
#include "K_LocalTextNodes.inc"
};

}  // namespace

const QString TkInterfaceTextTranslation::ResourcePath = QStringLiteral(":/strings/InterfaceTexts.xml");

std::shared_ptr<const kvp::XmlDocument> LoadLocalStringsXML() {
    QFile file(TkInterfaceTextTranslation::ResourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw kvp::IOError(QStringLiteral("Resource %1 not found").arg(TkInterfaceTextTranslation::ResourcePath));
    return std::make_shared<const kvp::XmlDocument>(kvp::XmlDocument::fromText(QString::fromUtf8(file.readAll())));
}

TkInterfaceTextTranslation::TkInterfaceTextTranslation(IkmkMeshvault* AMeshvault,
                                                       std::shared_ptr<const kvp::XmlDocument> ALocalStringsXML)
    : FMeshvault(AMeshvault), FXML(std::move(ALocalStringsXML)) {}

QString TkInterfaceTextTranslation::LocalTextNode(int32_t ATextId) {
    for (const TLocalTextNode& node : kLocalTextNodes)
        if (node.TextId == ATextId) return QString::fromUtf16(node.Path);
    return {};
}

bool TkInterfaceTextTranslation::IsRegistered(IInterfaceTextTranslation* ASubscriber) const {
    return std::find(FList.begin(), FList.end(), ASubscriber) != FList.end();
}

void TkInterfaceTextTranslation::RegisterMe(IInterfaceTextTranslation* ASubscriber) {
    if (!IsRegistered(ASubscriber)) FList.push_back(ASubscriber);
}

void TkInterfaceTextTranslation::UnRegisterMe(IInterfaceTextTranslation* ASubscriber) {
    auto it = std::find(FList.begin(), FList.end(), ASubscriber);
    if (it != FList.end()) FList.erase(it);
}

void TkInterfaceTextTranslation::BroadCast() {
    TTextIds ids;
    for (IInterfaceTextTranslation* subscriber : FList) subscriber->TextIds(ids);
    int32_t result = 1;
    if (FMeshvault && FMeshvault->HasConnection() && FMeshvault->IsLoggedIn()) result = ReadTextIds(ids);
    if (result != 1) {
        // Only a lost connection is the main form's business; other failures leave the captions.
        if (result == 12)
            HandleConnectionError();
        else
            LogMessage(QStringLiteral("Interface texts could not be read: %1").arg(result));
        return;
    }
    FBroadCasting = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{FBroadCasting};
    for (size_t i = 0; i < FList.size(); ++i) {  // the count is read again before every call
        try {
            FList[i]->UpdateTexts();
        } catch (const std::exception& error) {
            LogMessage(ExceptionMessage(error));
        }
    }
}

int32_t TkInterfaceTextTranslation::InitializeInterfaceTextTranslation(IInterfaceTextTranslation* ASubscriber) {
    if (!FMeshvault || !FMeshvault->HasConnection()) return 1;
    int32_t result = 1;
    if (FMeshvault->IsLoggedIn()) {
        TTextIds ids;
        ASubscriber->TextIds(ids);
        result = ReadTextIds(ids);
    }
    if (result == 1) ASubscriber->UpdateTexts();
    return result;
}

int32_t TkInterfaceTextTranslation::ReadTextIds(const TTextIds& ATextIDs) {
    const int32_t result = FMeshvault->ReadInterfaceTexts(ATextIDs);
    if (result == 12) HandleConnectionError();
    return result;
}

int32_t TkInterfaceTextTranslation::GetLanguageID() const {
    if (FMeshvault && FMeshvault->HasConnection() && FMeshvault->IsLoggedIn()) return FMeshvault->CurrentLanguage();
    const kvp::WindowHandle main = MainFormHandle();
    if (main == 0 || !kvp::isWindow(main)) return 1033;
    // A worker must not wait for the main form, which may be waiting for it.
    if (!kvp::isMainThread()) return PublishedMainFormLanguage().value_or(1033);
    return int32_t(kvp::sendMessage(main, WM_KV_GETLANGUAGEID, 0, 0));
}

int32_t TkInterfaceTextTranslation::ConnectionLanguage() const {
    return FMeshvault && FMeshvault->HasConnection() ? FMeshvault->CurrentLanguage() : 1033;
}

kvp::XmlNode TkInterfaceTextTranslation::LanguageElement(int32_t ALanguage) const {
    if (!FXML) return {};
    return FXML->selectSingleNode(QStringLiteral("/Strings/Languages/Language[@ID=%1]").arg(ALanguage));
}

QString TkInterfaceTextTranslation::InterfaceText(int32_t ATextId) const {
    QString text = FMeshvault ? FMeshvault->GetInterfaceTexts(ATextId) : kNoText;
    if (text != kNoText) return text;
    const QString path = LocalTextNode(ATextId);
    if (path.isEmpty()) return kNoText;
    const int32_t language = GetLanguageID();
    std::lock_guard lock(FXMLLock);
    const kvp::XmlNode element = LanguageElement(language);
    if (element.isNull()) return kNoText;
    const kvp::XmlNode node = element.selectSingleNode(path);
    return node.isNull() ? kNoText : node.text();
}

QString TkInterfaceTextTranslation::InterfaceTextDll(const QString& AXMLNodePath) const {
    const int32_t language = ConnectionLanguage();
    std::lock_guard lock(FXMLLock);
    const kvp::XmlNode element = LanguageElement(language);
    if (element.isNull()) return kNoText;
    const kvp::XmlNode node = element.selectSingleNode(AXMLNodePath);
    return node.isNull() ? kNoText : node.text();
}

QString TkInterfaceTextTranslation::InterfaceTextDll(int32_t AErrorCode) const {
    const QString path = QStringLiteral("./ErrorCodes/*[@ID=%1]").arg(AErrorCode);
    const int32_t language = ConnectionLanguage();
    std::lock_guard lock(FXMLLock);
    kvp::XmlNode element = LanguageElement(language);
    if (element.isNull() || element.children().empty()) {
        element = LanguageElement(1033);
        if (element.isNull() || element.children().empty()) return kNoText;
    }
    const kvp::XmlNode node = element.selectSingleNode(path);
    return node.isNull() ? kNoText : node.text();
}
