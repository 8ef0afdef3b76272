#include "MLK_Profiler.h"

TlkProfiler::~TlkProfiler() = default;
