// check's report as JSON: {"problems":[{"kind", "severity", "line", "column", "slot", "file",
// "text"}, ...]}, one object per problem in their order.
#pragma once

#include <string>
#include <vector>

#include "tools/pilot_check.h"

std::string CheckProblemsJson(const std::vector<CheckProblem>& problems);
