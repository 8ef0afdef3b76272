#include "K_InterfaceTextTranslations.h"

#include "FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using fwtest::FacadeDouble;

struct Subscriber : IInterfaceTextTranslation {
    Subscriber(TkInterfaceTextTranslation& AService, TTextIds AIds, bool AFails = false)
        : service(AService), ids(std::move(AIds)), fails(AFails) {}
    void TextIds(TTextIds& ATextIDs) override {
        for (int32_t id : ids) TkInterfaceTextTranslation::AddInterfaceTextId(ATextIDs, id);
    }
    void UpdateTexts() override {
        ++updates;
        sawBroadcasting = service.IsBroadCasting();
        if (fails) throw std::runtime_error("caption control is gone");
        caption = service.InterfaceText(ids.value(0));
    }
    TkInterfaceTextTranslation& service;
    TTextIds ids;
    bool fails;
    int updates = 0;
    bool sawBroadcasting = false;
    QString caption;
};

TEST(K_InterfaceTextTranslationsTest, TheLocalTableCoversItsSeventyOneTextsInEnglish) {
    FacadeDouble facade;
    TkInterfaceTextTranslation service(&facade, fwtest::LocalStrings());
    int listed = 0;
    for (int32_t id = 2001000; id <= 4300000; ++id) {
        const QString path = TkInterfaceTextTranslation::LocalTextNode(id);
        if (path.isEmpty()) continue;
        ++listed;
        EXPECT_NE(service.InterfaceText(id), QStringLiteral("<!>")) << id;
    }
    EXPECT_EQ(listed, 71);
    EXPECT_EQ(TkInterfaceTextTranslation::LocalTextNode(4010002), QStringLiteral("./Cancel"));
    EXPECT_EQ(service.InterfaceText(4010002), QStringLiteral("Cancel"));
    EXPECT_EQ(service.InterfaceText(4023019), QStringLiteral("<!>"));  // neither read nor local
}

TEST(K_InterfaceTextTranslationsTest, BeforeLoginTheMainFormsLanguageChoosesTheLocalText) {
    FacadeDouble facade;
    TkInterfaceTextTranslation service(&facade, fwtest::LocalStrings());
    {
        fwtest::MainWindowDouble main(1031);
        EXPECT_EQ(service.GetLanguageID(), 1031);
        EXPECT_EQ(service.InterfaceText(4010002), QStringLiteral("Abbrechen"));
        EXPECT_EQ(service.InterfaceText(4010249), QStringLiteral("<!>"));  // German lacks it: no fallback
        // A worker reads the language the main form published instead of waiting for it.
        QString fromWorker;
        PublishMainFormLanguage(1031);
        std::thread worker([&] { fromWorker = service.InterfaceText(4010002); });
        worker.join();
        PublishMainFormLanguage(std::nullopt);
        EXPECT_EQ(fromWorker, QStringLiteral("Abbrechen"));
        EXPECT_EQ(main.count(WM_KV_GETLANGUAGEID), 3);
        main.language = 1036;
        EXPECT_EQ(service.InterfaceText(4010002), QStringLiteral("<!>"));
    }
    EXPECT_EQ(service.GetLanguageID(), 1033);
    facade.loggedIn = true;
    facade.language = 1031;
    EXPECT_EQ(service.InterfaceText(4010063), QStringLiteral("Schlie\u00DFen"));
    facade.read[4010063] = QStringLiteral("Close (store)");
    EXPECT_EQ(service.InterfaceText(4010063), QStringLiteral("Close (store)"));
}

TEST(K_InterfaceTextTranslationsTest, ErrorTextsFallBackToEnglishOnlyWithoutALanguageElement) {
    FacadeDouble facade;
    TkInterfaceTextTranslation service(&facade, fwtest::LocalStrings());
    EXPECT_EQ(service.InterfaceTextDll(140), QStringLiteral("Object Not Available."));
    facade.language = 1031;
    EXPECT_EQ(service.InterfaceTextDll(12), QStringLiteral("Verbindungsfehler."));
    EXPECT_EQ(service.InterfaceTextDll(140), QStringLiteral("<!>"));
    facade.language = 1036;
    EXPECT_EQ(service.InterfaceTextDll(140), QStringLiteral("Object Not Available."));
    EXPECT_EQ(service.InterfaceTextDll(99999), QStringLiteral("<!>"));
    EXPECT_EQ(service.InterfaceTextDll(QStringLiteral("./Save")), QStringLiteral("<!>"));
    facade.language = 1031;
    EXPECT_EQ(service.InterfaceTextDll(QStringLiteral("./Save")), QStringLiteral("Speichern"));
    TkInterfaceTextTranslation withoutXml(&facade, nullptr);
    EXPECT_EQ(withoutXml.InterfaceTextDll(140), QStringLiteral("<!>"));
}

TEST(K_InterfaceTextTranslationsTest, ABroadcastReadsEveryIdOnceAndSkipsAFailingSubscriber) {
    fwtest::ErrorLogSetup setup;
    TkInterfaceTextTranslation& service = *setup.texts;
    FacadeDouble& facade = setup.facade;
    facade.loggedIn = true;
    facade.storeTexts = {{4100001, "First"}, {4100002, "Second"}};
    Subscriber first(service, {4100001}), failing(service, {4100002}, true), last(service, {4100002, 4100001});
    service.RegisterMe(&first);
    service.RegisterMe(&first);
    service.RegisterMe(&failing);
    service.RegisterMe(&last);
    EXPECT_TRUE(service.IsRegistered(&first));
    service.BroadCast();
    ASSERT_EQ(facade.reads.size(), 1);
    EXPECT_EQ(facade.reads[0], TTextIds({4100001, 4100002, 4100002, 4100001}));
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(failing.updates, 1);
    EXPECT_EQ(last.caption, QStringLiteral("Second"));
    EXPECT_TRUE(first.sawBroadcasting);
    EXPECT_FALSE(service.IsBroadCasting());
    EXPECT_TRUE(setup.LogText().contains(QStringLiteral(" : caption control is gone")));

    Subscriber stranger(service, {1});
    service.UnRegisterMe(&stranger);
    service.UnRegisterMe(&failing);
    service.UnRegisterMe(&first);
    service.UnRegisterMe(&last);
    EXPECT_FALSE(service.IsRegistered(&first));
    service.BroadCast();  // no subscribers: the empty list is still read
    ASSERT_EQ(facade.reads.size(), 2);
    EXPECT_TRUE(facade.reads[1].isEmpty());
}

TEST(K_InterfaceTextTranslationsTest, OnlyALostConnectionReachesTheMainForm) {
    fwtest::ErrorLogSetup setup;
    TkInterfaceTextTranslation& service = *setup.texts;
    setup.facade.loggedIn = true;
    fwtest::MainWindowDouble main;
    Subscriber subscriber(service, {4100001});
    service.RegisterMe(&subscriber);
    setup.facade.readResult = 3;
    service.BroadCast();
    kvp::processMessagesFor(main.window.handle());
    EXPECT_EQ(main.count(WM_KV_CONNECTIONLOST), 0);
    EXPECT_EQ(subscriber.updates, 0);
    EXPECT_TRUE(setup.LogText().contains(QStringLiteral("Interface texts could not be read: 3")));
    setup.facade.readResult = 12;
    service.BroadCast();
    kvp::processMessagesFor(main.window.handle());
    EXPECT_EQ(main.count(WM_KV_CONNECTIONLOST), 2);  // from the read and from the broadcast
    EXPECT_EQ(subscriber.updates, 0);
    EXPECT_EQ(service.InitializeInterfaceTextTranslation(&subscriber), 12);
    EXPECT_EQ(subscriber.updates, 0);
    setup.facade.readResult = 1;
    setup.facade.loggedIn = false;
    EXPECT_EQ(service.InitializeInterfaceTextTranslation(&subscriber), 1);
    EXPECT_EQ(subscriber.updates, 1);
    setup.facade.connection = false;
    EXPECT_EQ(service.InitializeInterfaceTextTranslation(&subscriber), 1);
    EXPECT_EQ(subscriber.updates, 1);
    service.UnRegisterMe(&subscriber);
}

}  // namespace
