#pragma once
// Link-path tests: the built-in search-space and link types, the path doubles, and a model of
// three types: A links to B, to itself and includes C; B links to C and holds the reverse
// links of A's link to B; C links to B over a system property no search follows.
#include "MeshvaultObjectTestSupport.h"
#include "PathDoubles.h"

#include "MLK_Link.h"
#include "MLK_Meshvault.h"
#include "MLK_PathInterfaces.h"
#include "MLK_SearchSpace.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"

#include <vector>

namespace kvtest {

inline constexpr int32_t TypeA = 70;
inline constexpr int32_t TypeB = 71;
inline constexpr int32_t TypeC = 72;
inline constexpr int32_t KindReverseLink = 10;
inline const TskObjectTypePropertyKey AToB{0, 7001};
inline const TskObjectTypePropertyKey AToA{0, 7002};
inline const TskObjectTypePropertyKey AIncludesC{0, 7003};
inline const TskObjectTypePropertyKey BToC{0, 7101};
inline const TskObjectTypePropertyKey BFromA{0, 7102};

class SearchSpaceTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        StoreBuiltInType(33, {{197, 4}, {211, 6}});
        StoreBuiltInType(34, {{198, 3}, {199, 7}, {200, 1}, {280, 6}});
        StoreType(TypeC, {{7201, KindNumber}, {7202, KindLink, 0, TypeB}});
        StoreType(TypeA, {{7001, KindLink, 0, TypeB}, {7002, KindLink, 0, TypeA}, {7003, KindLink, 26, TypeC}});
        StoreType(TypeB, {{7101, KindLink, 0, TypeC}, {7102, KindReverseLink, 0, TypeA}});
        StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_OTPBB = 0, OTPT_OTPID = 7001 WHERE OTPT_ID = ?"),
                  {{20000 + TypeB * 1000 + 102}});
        RegisterPathFactories([](TlkMeshvault* AMeshvault, const TskObjectKey&) { return std::make_unique<PathDouble>(AMeshvault); },
                              [](TlkMeshvault* AMeshvault) { return std::make_unique<PathListDouble>(AMeshvault); });
    }
    void TearDown() override
    {
        RegisterPathFactories({}, {});
        MeshvaultObjectTest::TearDown();
    }

    // The custom class and the in-use state for every property of the model but the include.
    TlkMeshvault& Model()
    {
        TlkMeshvault& s = Session();
        for (const auto& [type, key] : std::vector<std::pair<int32_t, TskObjectTypePropertyKey>>{
                 {TypeA, AToB}, {TypeA, AToA}, {TypeB, BToC}, {TypeB, BFromA}}) {
            TskObjectType* t = s.ObjectTypeList()->ItemsByKey({0, 0, type});
            TskObjectTypeProperty* p = t->Properties()->ItemsByKey(key);
            p->CLSS = 5;
            p->SetState(1, t);
        }
        return s;
    }

    // Each path as "F7001 F7101": direction (F forwards, B backwards) and property per step.
    static QStringList Describe(const IlkPathList& APaths)
    {
        QStringList paths;
        for (int32_t i = 0; i < APaths.Count(); ++i) {
            QStringList steps;
            const TlkLinks& links = APaths.ItemsByIndex(i)->Links();
            for (int32_t s = 0; s < links.Count(); ++s) {
                const IlkLink* link = links.Items(s);
                steps << (link->Direction() == 0 ? QStringLiteral("F") : QStringLiteral("B")) +
                             QString::number(qint64(link->PropertyKey().Identifier));
            }
            paths << steps.join(u' ');
        }
        return paths;
    }
};

}  // namespace kvtest
