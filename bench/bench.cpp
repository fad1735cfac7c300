// SPDX-License-Identifier: MIT
// get_myaddress against the floor (the same system calls written inline)
// and the usual alternative (getifaddrs), in network namespaces whose lists
// hold N records of which only the last qualifies.
//
// The three ways take turns within one benchmark, a few calls each, in a
// rotating order, and each way's time is the median of its turns: the
// ratios then compare the ways under the same conditions, which separate
// benchmarks on a noisy machine do not.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "namespaces.h"
#include "ways.h"

namespace {

using myaddr_bench::ways;

constexpr int sizes[] = {1, 16, 64, 200};
constexpr int turn_calls = 4;
constexpr std::size_t way_count = std::size(ways);

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void compare(benchmark::State &state, int ns) {
  if (setns(ns, CLONE_NEWNET) != 0) {
    state.SkipWithError("setns failed");
    return;
  }
  for (const auto &w : ways) {
    sockaddr_in sin{};
    w.lookup(&sin);
    if (sin.sin_addr.s_addr != inet_addr("198.51.100.1") || sin.sin_port != htons(111)) {
      state.SkipWithError((std::string(w.name) + " gave a wrong answer").c_str());
      return;
    }
  }
  std::vector<double> turns[way_count];
  std::size_t first = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < way_count; ++k) {
      std::size_t w = (first + k) % way_count;
      sockaddr_in sin;
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < turn_calls; ++i) {
        ways[w].lookup(&sin);
        benchmark::DoNotOptimize(sin);
      }
      std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
      turns[w].push_back(took.count() / turn_calls);
    }
    first = (first + 1) % way_count;
  }
  double ns_per_call[way_count];
  for (std::size_t w = 0; w < way_count; ++w) {
    ns_per_call[w] = median(turns[w]);
    state.counters[std::string(ways[w].name) + "_ns"] = ns_per_call[w];
  }
  state.counters["get_myaddress/floor"] = ns_per_call[0] / ns_per_call[1];
  state.counters["getifaddrs/get_myaddress"] = ns_per_call[2] / ns_per_call[0];
}

// Whether a run failed: Google Benchmark 1.8 (Debian 13) replaced
// Run::error_occurred (Debian 11 and 12) by Run::skipped.
template <typename Run>
bool failed(const Run &run) {
  if constexpr (requires { run.skipped; })
    return static_cast<bool>(run.skipped);
  else
    return run.error_occurred;
}

// Reports as the library does by itself (its --benchmark_format,
// --benchmark_color and --benchmark_counters_tabular decide how), then keeps
// each size's times and ratios for a table (the median over repetitions,
// where there are some).
class table_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context &context) override { return display_->ReportContext(context); }

  void ReportRuns(const std::vector<Run> &runs) override {
    display_->ReportRuns(runs);
    for (const Run &run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (failed(run) || (run.repetitions > 1 ? !median : run.run_type == Run::RT_Aggregate)) continue;
      std::map<std::string, double> row;
      for (const auto &[name, counter] : run.counters) row[name] = counter.value;
      rows_[run.run_name.function_name] = row;
    }
  }

  void Finalize() override { display_->Finalize(); }

  void table() {
    std::printf("\n%7s %15s %10s %12s %21s %26s\n", "records", "get_myaddress", "floor", "getifaddrs",
                "get_myaddress/floor", "getifaddrs/get_myaddress");
    for (int n : sizes) {
      auto &row = rows_["compare/" + std::to_string(n)];
      if (row.empty()) continue;
      std::printf("%7d %12.0f ns %7.0f ns %9.0f ns %21.3f %26.2f\n", n, row["get_myaddress_ns"],
                  row["floor_ns"], row["getifaddrs_ns"], row["get_myaddress/floor"],
                  row["getifaddrs/get_myaddress"]);
    }
  }

 private:
  // The library's own display reporter, which the library keeps.
  benchmark::BenchmarkReporter *display_ = benchmark::CreateDefaultDisplayReporter();
  std::map<std::string, std::map<std::string, double>> rows_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  for (int n : sizes) {
    int ns = myaddr_bench::make_namespace(static_cast<std::size_t>(n));
    if (ns < 0) return 77;
    benchmark::RegisterBenchmark(("compare/" + std::to_string(n)).c_str(), compare, ns)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  table_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.table();
  benchmark::Shutdown();
}
