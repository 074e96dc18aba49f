#pragma once

#include "foundation/records/RegisterSet.h"

namespace tarvex {

// The history of a certificate (owned by D_ZhengShuInfo.ZhengShuID), newest
// issue first; its stored files go with it.
const RegisterSet& CertificateHistory();
// The filing history of a standard (owned by D_BiaoZhunInfo.BiaoZhunID),
// newest filing first; its stored files go with it.
const RegisterSet& StandardHistory();

} // namespace tarvex
