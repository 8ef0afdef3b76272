#include "K_SkinChange.h"

#include "K_Globals.h"
#include "K_StyleRepository.h"
#include "SkinTestSupport.h"

#include "FrameworkTestSupport.h"
#include "K_MeshvaultApplication.h"

#include <QPainter>
#include <QWidget>

#include <memory>
#include <vector>

using fwtest::SkinTest;

namespace {

// One line of the journal: who got which message, and what the skin state was at that moment.
struct Entry {
    QString Who;
    uint32_t Message;
    int StyleItems;
    bool CacheExists;
    QString ActiveSkin;
    QString LastUsedSkin;
};

struct Journal {
    std::vector<Entry> Entries;
    QString LastUsedSkin;
    void Record(const QString& AWho, uint32_t AMessage) {
        Entries.push_back({AWho, AMessage, StyleRepository() ? StyleRepository()->Count() : -1, SkinCache() != nullptr,
                           TkSkinManager::ActiveSkinName(), LastUsedSkin});
    }
};

// A skinned panel as the controls are: it caches its element on paint and forgets it on 1406.
class RecordingPanel : public QWidget {
public:
    RecordingPanel(Journal& AJournal, const QString& AName, QWidget* AParent = nullptr) : QWidget(AParent), journal(AJournal) {
        setObjectName(AName);
        resize(40, 20);
    }
    const TkSkinElementDef* element = nullptr;

protected:
    bool event(QEvent* AEvent) override {
        if (const uint32_t message = SkinMessageOf(AEvent)) {
            journal.Record(objectName(), message);
            if (message == WM_KV_SKINUNLOAD) element = nullptr;
            return true;
        }
        return QWidget::event(AEvent);
    }
    void paintEvent(QPaintEvent*) override {
        if (!element) element = SkinCache()->GetKGroupBoxSkinElement(QStringLiteral("kvcGroupPanel"), QStringLiteral("Common"));
        QPainter painter(this);
        if (element) DrawSkinElement(painter, rect(), *element, -1, esNormal);
    }

private:
    Journal& journal;
};

class SkinChangeTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        Load(QStringLiteral("KvLightGray"));
        CreateAndInitializeKSkinCache();
        SetStyleRepository(&repository);
        SetMainFormHandle(mainForm.handle());
        SetLastUsedSkinSink([this](const QString& AName) { journal.LastUsedSkin = AName; });
    }
    void TearDown() override {
        SetLastUsedSkinSink({});
        SetMainFormHandle(0);
        SetStyleRepository(nullptr);
        SkinTest::TearDown();
    }
    QRgb PanelPixel(RecordingPanel& APanel) {
        QImage image(APanel.size(), QImage::Format_ARGB32);
        APanel.render(&image);
        return image.pixel(20, 10);
    }

    Journal journal;
    TkStyleRepository repository;
    kvp::MessageWindow mainForm{[this](const kvp::Message& AMessage) -> int64_t {
        journal.Record(QStringLiteral("main form"), AMessage.msg);
        return 0;
    }};
};

}  // namespace

TEST_F(SkinChangeTest, RunsItsStepsInOrderOverEveryWidget) {
    auto form = std::make_unique<RecordingPanel>(journal, QStringLiteral("form"));
    auto* child = new RecordingPanel(journal, QStringLiteral("child"), form.get());
    new RecordingPanel(journal, QStringLiteral("grandchild"), child);
    new RecordingPanel(journal, QStringLiteral("second child"), form.get());
    repository.ItemsByType(12);
    EXPECT_EQ(PanelPixel(*child), qRgb(240, 240, 240));

    ASSERT_TRUE(ChangeSkin(QStringLiteral("KvTestDark")));

    std::vector<Entry> widgets;
    for (const auto& entry : journal.Entries)
        if (entry.Who != u"main form") widgets.push_back(entry);
    const QStringList order{"form", "child", "grandchild", "second child"};
    ASSERT_EQ(widgets.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i].toStdString());
        // 1406, depth first, while the styles and the cache of the old skin still exist.
        EXPECT_EQ(widgets[size_t(i)].Who, order[i]);
        EXPECT_EQ(widgets[size_t(i)].Message, WM_KV_SKINUNLOAD);
        EXPECT_EQ(widgets[size_t(i)].StyleItems, 1);
        EXPECT_TRUE(widgets[size_t(i)].CacheExists);
        EXPECT_EQ(widgets[size_t(i)].ActiveSkin, u"KvLightGray");
        // 1407 after the new cache and the stored name.
        EXPECT_EQ(widgets[size_t(i) + 4].Who, order[i]);
        EXPECT_EQ(widgets[size_t(i) + 4].Message, WM_KV_SKINAPPLY);
        EXPECT_EQ(widgets[size_t(i) + 4].StyleItems, 0);
        EXPECT_TRUE(widgets[size_t(i) + 4].CacheExists);
        EXPECT_EQ(widgets[size_t(i) + 4].LastUsedSkin, u"KvTestDark");
    }
    // 1405 with the new skin loaded, before the cache is rebuilt and the name stored.
    const auto loaded = std::find_if(journal.Entries.begin(), journal.Entries.end(),
                                     [](const Entry& AEntry) { return AEntry.Who == u"main form"; });
    ASSERT_NE(loaded, journal.Entries.end());
    EXPECT_EQ(loaded->Message, WM_KV_SKINLOADED);
    EXPECT_FALSE(loaded->CacheExists);
    EXPECT_EQ(loaded->ActiveSkin, u"KvTestDark");
    EXPECT_EQ(loaded->LastUsedSkin, u"");
    EXPECT_EQ(std::count_if(journal.Entries.begin(), journal.Entries.end(),
                            [](const Entry& AEntry) { return AEntry.Who == u"main form"; }),
              1);
    // The panel that had cached the old element now draws the new skin's one.
    EXPECT_EQ(PanelPixel(*child), qRgb(0x30, 0x30, 0x30));
}

TEST_F(SkinChangeTest, AFailedLoadKeepsTheSkinAndStoresNoName) {
    EXPECT_FALSE(ChangeSkin(QStringLiteral("NoSuchSkin")));
    EXPECT_EQ(TkSkinManager::ActiveSkinName(), u"KvLightGray");
    EXPECT_NE(SkinCache(), nullptr);
    EXPECT_EQ(journal.LastUsedSkin, u"");
}

TEST_F(SkinChangeTest, TheLastUsedSkinIsTheApplicationParameterSkin) {
    SetLastUsedSkinSink({});
    fwtest::Settings settings;
    auto application = TkMeshvaultApplication::Create<TkcMeshvaultApplication>(kKovalinApplicationName, 1, 1, fwtest::kKey,
                                                                              settings.store, QStringList{"kovalin"});
    SetApplication(application.get());
    SetLastUsedSkin(QStringLiteral("KvTestDark"));
    EXPECT_EQ(application->Params()->Skin(), u"KvTestDark");
    SetApplication(nullptr);
    SetLastUsedSkin(QStringLiteral("KvLightGray"));  // without an application nothing happens
}
