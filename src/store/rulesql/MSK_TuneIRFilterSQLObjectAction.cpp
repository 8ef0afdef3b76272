#include "MSK_TuneIRFilterSQLObjectAction.h"
