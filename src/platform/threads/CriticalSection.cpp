#include "CriticalSection.h"

namespace kvp {

void CriticalSection::enter() { mutex_.lock(); }

void CriticalSection::leave() { mutex_.unlock(); }

bool CriticalSection::tryEnter() { return mutex_.try_lock(); }

CriticalSectionLocker::CriticalSectionLocker(CriticalSection& section) : section_(section) { section_.enter(); }

CriticalSectionLocker::~CriticalSectionLocker() { section_.leave(); }

}  // namespace kvp
