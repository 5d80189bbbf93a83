// The summary reporter and flag helper; see summary.h.
#include "summary.h"

#include <algorithm>
#include <cstring>

void SummaryReporter::ReportRuns(const std::vector<Run>& vecRuns) {
  ConsoleReporter::ReportRuns(vecRuns);
  for (const Run& run : vecRuns) {
    if (run.run_type != Run::RT_Iteration) continue;
    std::string strName = run.run_name.function_name;
    if (run.error_occurred) {
      mapErrors_[strName] = run.error_message;
      continue;
    }
    double nScale = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    mapTimes_[strName].push_back(run.GetAdjustedCPUTime() * nScale);
    for (const auto& entry : run.counters) mapCounters_[strName][entry.first] = entry.second.value;
  }
}

double SummaryReporter::nanoseconds(const std::string& strName) const {
  auto itTimes = mapTimes_.find(strName);
  if (itTimes == mapTimes_.end() || itTimes->second.empty()) return -1;
  std::vector<double> vecTimes = itTimes->second;
  std::sort(vecTimes.begin(), vecTimes.end());
  size_t nMiddle = vecTimes.size() / 2;
  return vecTimes.size() % 2 ? vecTimes[nMiddle] : (vecTimes[nMiddle - 1] + vecTimes[nMiddle]) / 2;
}

double SummaryReporter::counter(const std::string& strName, const std::string& strCounter) const {
  auto itRun = mapCounters_.find(strName);
  if (itRun == mapCounters_.end()) return -1;
  auto itCounter = itRun->second.find(strCounter);
  return itCounter == itRun->second.end() ? -1 : itCounter->second;
}

std::string SummaryReporter::error(const std::string& strName) const {
  auto itError = mapErrors_.find(strName);
  return itError == mapErrors_.end() ? std::string() : itError->second;
}

std::string takeFlag(int* pArgc, char** argv, const std::string& strName,
                     const std::string& strDefault) {
  std::string strPrefix = "--" + strName + "=";
  std::string strValue = strDefault;
  int nKept = 1;
  for (int i = 1; i < *pArgc; ++i) {
    if (std::strncmp(argv[i], strPrefix.c_str(), strPrefix.size()) == 0) {
      strValue = argv[i] + strPrefix.size();
    } else {
      argv[nKept++] = argv[i];
    }
  }
  *pArgc = nKept;
  argv[nKept] = nullptr;
  return strValue;
}
