#pragma once
// The orders in which the model keeps its ordered lists: properties within an object type,
// choices of a property type, steps of a path. Each comparison answers <0, 0 or >0; records
// marked for deletion go last, and ties keep no particular order among themselves.
// Also the process-wide JoinIndexHints flag of the information-reference procedures.

#include "MSK_PathRecords.h"
#include "MSK_PropertyRecords.h"
#include "MSK_PropertyTypeRecords.h"

// AOrderA and AOrderB are the properties' orders in the object type being sorted (-1: none).
// Classes 0 and 2 come before 1, 3, 4 and 5; within a group, properties with an order before
// those without.
int ComparePropertyOrder(const TdbObjectTypeProperty& A, int32_t AOrderA, const TdbObjectTypeProperty& B,
                         int32_t AOrderB);
// Enabled choices before disabled ones, then by order.
int CompareChoiceOrder(const TdbObjectTypePropertyTypeChoice& A, const TdbObjectTypePropertyTypeChoice& B);
// By the steps' orders.
int ComparePathItemOrder(const TdbFullQualifiedObjectTypePropertyItem& A, const TdbFullQualifiedObjectTypePropertyItem& B);

// Whether the generated information-reference procedures carry join index hints: the
// administration tool's "JoinIndexHints" value of the current user, true unless it is a number
// other than 1. Read once, at first use.
bool JoinIndexHints();
// The reading itself, for a caller that must see a changed setting.
bool ReadJoinIndexHints();
