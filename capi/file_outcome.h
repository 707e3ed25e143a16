// What the C interface says of a file operation: the library's Gen::FileResult
// turned into an lkp_file_result (for a caller that asked for one) and a
// status, with the result's one-line message as the error text.
//
//   return ReportRead(layout.Handler().ReadSettingsFileResult(path), path, pResult);
#pragma once

#include <filesystem>

#include "capi/layoutkeep.h"
#include "platform/gen/file_result.h"

namespace Lkp::capi {

// Reading: LKP_OK when read whole or when there is no file (a fresh start),
// LKP_ERR_DAMAGED when read in part, LKP_ERR_FILE when nothing could be read.
lkp_status ReportRead(const Gen::FileResult& result, const std::filesystem::path& path,
                      lkp_file_result* pOut);
// Writing: LKP_OK when written, LKP_ERR_FILE otherwise.
lkp_status ReportWrite(const Gen::FileResult& result, const std::filesystem::path& path,
                       lkp_file_result* pOut);

// The size check of a result the caller passed; null is allowed.
void CheckResult(lkp_file_result* pOut);

}  // namespace Lkp::capi
