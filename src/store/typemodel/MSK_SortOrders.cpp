#include "MSK_SortOrders.h"

#include "Settings.h"

namespace {

bool MarkedForDeletion(const TdbBaseObject& AItem)
{
    const TdbRecordState state = AItem.RecordState();
    return state == drsDelete || state == drsDeleted;
}

// The shared first steps: 0 for the same item or two items marked for deletion, 1 or -1 when
// only one of them is marked (it goes last); otherwise false and the caller decides.
bool CompareDeletion(const TdbBaseObject& A, const TdbBaseObject& B, int& AResult)
{
    const bool deletedA = &A == &B ? false : MarkedForDeletion(A);
    const bool deletedB = &A == &B ? false : MarkedForDeletion(B);
    if (&A == &B || (deletedA && deletedB))
        AResult = 0;
    else if (deletedA != deletedB)
        AResult = deletedA ? 1 : -1;
    else
        return false;
    return true;
}

// 0 for the classes 0 and 2, 1 for 1, 3, 4 and 5, -1 for any other.
int PropertyClassGroup(int8_t AClass)
{
    switch (AClass) {
    case 0:
    case 2: return 0;
    case 1:
    case 3:
    case 4:
    case 5: return 1;
    default: return -1;
    }
}

}  // namespace

int ComparePropertyOrder(const TdbObjectTypeProperty& A, int32_t AOrderA, const TdbObjectTypeProperty& B,
                         int32_t AOrderB)
{
    int result = 0;
    if (CompareDeletion(A, B, result))
        return result;
    const int groupA = PropertyClassGroup(A.CLSS);
    const int groupB = PropertyClassGroup(B.CLSS);
    if (groupA < 0 || groupB < 0)
        return 0;
    if (groupA != groupB)
        return groupA - groupB;
    if (AOrderA == -1 || AOrderB == -1)
        return (AOrderA == -1) - (AOrderB == -1);
    return AOrderA - AOrderB;
}

int CompareChoiceOrder(const TdbObjectTypePropertyTypeChoice& A, const TdbObjectTypePropertyTypeChoice& B)
{
    int result = 0;
    if (CompareDeletion(A, B, result))
        return result;
    if (A.ENBL != B.ENBL)
        return A.ENBL ? -1 : 1;
    return int(A.ORDR) - int(B.ORDR);
}

int ComparePathItemOrder(const TdbFullQualifiedObjectTypePropertyItem& A, const TdbFullQualifiedObjectTypePropertyItem& B)
{
    int result = 0;
    if (CompareDeletion(A, B, result))
        return result;
    return int(A.ORDR) - int(B.ORDR);
}

bool ReadJoinIndexHints()
{
    try {
        kvp::Registry registry(kvp::SettingsRoot::CurrentUser);
        const QString name = QStringLiteral("JoinIndexHints");
        if (!registry.openKeyReadOnly(QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin Main Organization Admin")) ||
            !registry.valueExists(name))
            return true;
        return registry.readInteger(name) == 1;
    } catch (const kvp::Exception&) {
        return true;  // a value that is no number, an unreadable settings file: as if missing
    }
}

bool JoinIndexHints()
{
    static const bool hints = ReadJoinIndexHints();
    return hints;
}
