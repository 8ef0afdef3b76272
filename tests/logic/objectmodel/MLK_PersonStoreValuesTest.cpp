// The person's login account with the store's own values behind it (no values double): the user
// name goes into the person's text value, is written and is read back from the store.
#include "DataObjectTestSupport.h"

#include "MLK_PersonDataObject.h"

#include <functional>

namespace kvtest {
namespace {

const TskObjectKey StoredPersonKey = TskObjectKey::Create(7, 310);
const TskObjectKey StoredWriter = TskObjectKey::Create(7, 999);

class PersonStoreValuesTest : public DataObjectTest {
protected:
    void SetUp() override
    {
        DataObjectTest::SetUp();
        RegisterDataObjectValues(nullptr);
        StorePerson(StoredPersonKey, QString());
    }

    std::unique_ptr<TlkPersonDataObject> ReadPerson(TlkMeshvault& ASession)
    {
        auto person = std::make_unique<TlkPersonDataObject>(&ASession);
        EXPECT_EQ(person->ReadByKey(StoredPersonKey), 1) << person->Messages().toStdString();
        return person;
    }
};

TEST_F(PersonStoreValuesTest, TheUserNameSetAndRenamedIsWrittenAndAFreshReadFindsIt)
{
    TlkMeshvault& s = LoggedInSession();
    using Step = std::function<int32_t(TlkPersonDataObject&)>;
    const std::vector<std::pair<QString, Step>> steps{
        {QStringLiteral("real.user"),
         [](TlkPersonDataObject& P) { return P.SetLoginAccount(StoredWriter, QStringLiteral("real.user"), QStringLiteral("Real-pw-123"), false); }},
        {QStringLiteral("o'neil]2"), [](TlkPersonDataObject& P) { return P.ChangeUserName(QStringLiteral("o'neil]2")); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name.toStdString());
        auto person = ReadPerson(s);
        ASSERT_EQ(step(*person), 1) << person->Messages().toStdString();
        auto fresh = ReadPerson(s);
        EXPECT_EQ(fresh->GetUsername(), name);
        EXPECT_EQ(fresh->SourceText(PersonUsernamePropertyKey), name);
        EXPECT_EQ(values.Text(StoredPersonKey, PersonUsernamePropertyKey), QString()) << "the double stays out of it";
    }
}

}  // namespace
}  // namespace kvtest
