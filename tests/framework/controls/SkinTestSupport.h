#pragma once
// Skins for the skin tests: the default skin from the built resource bundle and the small test
// skins from the source tree; every test starts without a skin and without a skin cache.
#include "K_Skin.h"
#include "K_SkinUtils.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace fwtest {

inline void UseSkinFolders() {
    static const bool registered = QResource::registerResource(QStringLiteral(KOVALIN_RESOURCE_BUNDLE));
    if (!registered) throw std::runtime_error("resource bundle missing: " KOVALIN_RESOURCE_BUNDLE);
    TkSkinManager::SetSearchPaths({QStringLiteral(":/skins"), QStringLiteral(KV_TEST_SKINS)});
}

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSkinFolders();
        DestroyKSkinCache();
        TkSkinManager::Unload();
    }
    void TearDown() override {
        DestroyKSkinCache();
        TkSkinManager::Unload();
    }
    // A skin "Bare" without any own name, in a folder that becomes the only skin folder.
    void UseBareSkin() {
        ASSERT_TRUE(QDir(bareFolder.path()).mkpath(QStringLiteral("Bare")));
        QFile file(bareFolder.filePath(QStringLiteral("Bare/skin.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"name": "Bare", "groups": {"Common": {"colors": {"Other": "#123456"}, "elements": {"Button": {"color": "#808080"}}}}})");
        file.close();
        TkSkinManager::SetSearchPaths({bareFolder.path()});
    }
    QTemporaryDir bareFolder;
    static void Load(const QString& AName) {
        QString error;
        ASSERT_TRUE(TkSkinManager::LoadSkin(AName, &error)) << error.toStdString();
    }
};

}  // namespace fwtest
