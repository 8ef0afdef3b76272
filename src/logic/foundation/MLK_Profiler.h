#pragma once
// The logic layer's name for the store layer's profiler, so that logic-layer code (the
// generated-value calculation, object reads, document generation) needs no store unit. It adds
// nothing: steps, report format and the dump file are those of TskProfiler.

#include "MSK_Profiler.h"

class TlkProfiler : public TskProfiler {
public:
    using TskProfiler::TskProfiler;
    ~TlkProfiler() override;
};
