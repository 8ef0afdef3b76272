#pragma once
// The record classes of the store's tables, one family per unit; include this header for all
// of them.

#include "MSK_AppRecords.h"
#include "MSK_CommandRecords.h"
#include "MSK_FilterRecords.h"
#include "MSK_LinkRecords.h"
#include "MSK_MatchingRuleRecords.h"
#include "MSK_ObjectRecords.h"
#include "MSK_ObjectTypeRecords.h"
#include "MSK_PathRecords.h"
#include "MSK_PropertyRecords.h"
#include "MSK_PropertyTypeRecords.h"
#include "MSK_RecordMachinery.h"
#include "MSK_ReferenceRecords.h"
#include "MSK_RuleGroupRecords.h"
#include "MSK_TextRecords.h"
#include "MSK_ValueRecords.h"
