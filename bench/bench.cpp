// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress against the floor (the same system calls written inline),
// the usual alternative (getifaddrs) and the library's other call
// (myaddr_get), in network namespaces:
//   records/N    lists of N records of which only the last qualifies;
//   addresses/N  loopback first and up, and N addresses on a down link;
//   links/N      loopback first and up, and N veth pairs, each end up with
//                an address.
//
// The ways take turns within one benchmark, a few timed calls each
// after one untimed call, in an
// order that changes each round; each way's time is the median of its
// turns, and each ratio the median of the ratios of the two ways' turns in
// the same round: the ratios then compare the ways under the same
// conditions, which separate benchmarks on a noisy machine do not.
//
// Every way's answer is checked before it is timed, and the hosts' contents
// when they are built; the program fails if any benchmark did.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "namespaces.h"
#include "ways.h"

namespace {

using myaddr_bench::axis;
using myaddr_bench::ways;

// Each family of namespaces: its benchmarks' names, its sizes, how to build
// one, and the answer every way must give in it.
struct family {
  const char *prefix, *label;
  std::vector<std::size_t> sizes;
  int (*build)(std::size_t);
  const char *answer;
};
const family families[] = {
    {"records/", "records", {1, 16, 64, 200}, [](std::size_t n) { return myaddr_bench::make_namespace(n); },
     "198.51.100.1"},
    {"addresses/", "addresses", {0, 100, 1000, 10000},
     [](std::size_t n) { return myaddr_bench::make_host(axis::addresses, n); }, "127.0.0.1"},
    {"links/", "veth pairs", {1, 100, 500, 1000},
     [](std::size_t n) { return myaddr_bench::make_host(axis::links, n); }, "127.0.0.1"},
};

// Timed calls per turn: a few of the short ways' calls, so that the clock's
// own cost is small beside them; one of getifaddrs's, which on a large host
// takes milliseconds and would otherwise leave the others few turns.
constexpr int turn_calls[] = {4, 4, 1, 4};
constexpr std::size_t way_count = std::size(ways);
static_assert(std::size(turn_calls) == way_count);

// One namespace, built when first measured, so that a filter that leaves it
// out does not pay for it.
struct scenario {
  const family *of;
  std::size_t size;
  int fd = -1;
  bool tried = false;
};

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The median of the ratios of two ways' turns in the same round: turns a
// few hundred microseconds apart share the machine's state, which a ratio
// of medians taken over seconds may not.
double paired_ratio(const std::vector<double> &a, const std::vector<double> &b) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < a.size() && r < b.size(); ++r) ratios.push_back(a[r] / b[r]);
  return ratios.empty() ? 0 : median(ratios);
}

bool enter(benchmark::State &state, scenario &s) {
  if (!s.tried) {
    s.tried = true;
    s.fd = s.of->build(s.size);
  }
  if (s.fd < 0) {
    state.SkipWithError("the namespace could not be built");
    return false;
  }
  if (setns(s.fd, CLONE_NEWNET) != 0) {
    state.SkipWithError("setns failed");
    return false;
  }
  for (const auto &w : ways) {
    sockaddr_in sin{};
    w.lookup(&sin);
    if (sin.sin_addr.s_addr != inet_addr(s.of->answer) || sin.sin_port != htons(111)) {
      state.SkipWithError((std::string(w.name) + " gave a wrong answer").c_str());
      return false;
    }
  }
  return true;
}

// The order of the ways in four successive rounds (a balanced Latin square):
// each way goes first, second, third and fourth equally often, and follows
// each of the others equally often, so that none of them pays more often
// than another for the caches that getifaddrs's long dumps leave behind.
constexpr std::size_t orders[][way_count] = {{0, 1, 3, 2}, {1, 2, 0, 3}, {2, 3, 1, 0}, {3, 0, 2, 1}};

void compare(benchmark::State &state, scenario *s) {
  if (!enter(state, *s)) return;
  std::vector<double> turns[way_count];
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t w : orders[round++ % std::size(orders)]) {
      sockaddr_in sin;
      ways[w].lookup(&sin);  // finds the caches as the way before left them: not timed
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < turn_calls[w]; ++i) {
        ways[w].lookup(&sin);
        benchmark::DoNotOptimize(sin);
      }
      std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
      turns[w].push_back(took.count() / turn_calls[w]);
    }
  }
  double ns_per_call[way_count];
  for (std::size_t w = 0; w < way_count; ++w) {
    ns_per_call[w] = median(turns[w]);
    state.counters[std::string(ways[w].name) + "_ns"] = ns_per_call[w];
  }
  state.counters["get_myaddress/floor"] = paired_ratio(turns[0], turns[1]);
  state.counters["getifaddrs/get_myaddress"] = paired_ratio(turns[2], turns[0]);
  state.counters["myaddr_get/get_myaddress"] = paired_ratio(turns[3], turns[0]);
}

// Google Benchmark 1.8 replaced a run's error_occurred with skipped.
template <class R>
auto failed(const R &run) -> decltype(bool(run.error_occurred)) {
  return run.error_occurred;
}
template <class R>
auto failed(const R &run) -> decltype(static_cast<int>(run.skipped) != 0) {
  return static_cast<int>(run.skipped) != 0;
}

// Reports as the library does by itself (its --benchmark_format,
// --benchmark_color and --benchmark_counters_tabular decide how), then keeps
// each size's times and ratios for a table (the median over repetitions,
// where there are some), and whether any benchmark failed.
class table_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context &context) override { return display_->ReportContext(context); }

  void ReportRuns(const std::vector<Run> &runs) override {
    display_->ReportRuns(runs);
    for (const Run &run : runs) {
      if (failed(run)) failures_ = true;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (failed(run) || (run.repetitions > 1 ? !median : run.run_type == Run::RT_Aggregate)) continue;
      std::map<std::string, double> row;
      for (const auto &[name, counter] : run.counters) row[name] = counter.value;
      rows_[run.run_name.function_name] = row;
    }
  }

  void Finalize() override { display_->Finalize(); }

  void table(const family &f) {
    auto measured = [&](std::size_t n) { return rows_.count(f.prefix + std::to_string(n)) != 0; };
    if (std::none_of(f.sizes.begin(), f.sizes.end(), measured)) return;
    std::printf("\n%10s %15s %10s %12s %12s %21s %26s %26s\n", f.label, "get_myaddress", "floor", "getifaddrs",
                "myaddr_get", "get_myaddress/floor", "getifaddrs/get_myaddress", "myaddr_get/get_myaddress");
    for (std::size_t n : f.sizes) {
      if (!measured(n)) continue;
      auto &row = rows_[f.prefix + std::to_string(n)];
      std::printf("%10zu %12.0f ns %7.0f ns %9.0f ns %9.0f ns %21.3f %26.2f %26.3f\n", n, row["get_myaddress_ns"],
                  row["floor_ns"], row["getifaddrs_ns"], row["myaddr_get_ns"], row["get_myaddress/floor"],
                  row["getifaddrs/get_myaddress"], row["myaddr_get/get_myaddress"]);
    }
  }

  bool failures() const { return failures_; }

 private:
#ifdef MYADDR_BENCH_LIBRARY_1_6
  // The library's own display reporter, which the library keeps.
  benchmark::BenchmarkReporter *display_ = benchmark::CreateDefaultDisplayReporter();
#else
  benchmark::ConsoleReporter console_{benchmark::ConsoleReporter::OO_None};
  benchmark::BenchmarkReporter *display_ = &console_;
#endif
  std::map<std::string, std::map<std::string, double>> rows_;
  bool failures_ = false;
};

// What the JSON output does not say by itself, for the plots' captions.
void add_context() {
#ifdef MYADDR_BENCH_LIBRARY_1_6
#if defined(__clang__)
  benchmark::AddCustomContext("compiler", "clang " __clang_version__);
#elif defined(__GNUC__)
  benchmark::AddCustomContext("compiler", "g++ " __VERSION__);
#endif
#if defined(__x86_64__)
  benchmark::AddCustomContext("architecture", "x86_64");
#elif defined(__i386__)
  benchmark::AddCustomContext("architecture", "i386");
#endif
  if (*MYADDR_BENCH_BUILD_TYPE) benchmark::AddCustomContext("build_type", MYADDR_BENCH_BUILD_TYPE);
  utsname u;
  if (uname(&u) == 0) benchmark::AddCustomContext("kernel", std::string(u.sysname) + " " + u.release);
  if (FILE *f = std::fopen("/proc/cpuinfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      const char *colon = std::strchr(line, ':');
      if (std::strncmp(line, "model name", 10) != 0 || !colon) continue;
      std::string model(colon + 2);
      benchmark::AddCustomContext("cpu_model", model.substr(0, model.find('\n')));
      break;
    }
    std::fclose(f);
  }
#endif
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  add_context();
  // Without the privilege for a namespace, say so once and skip.
  if (!myaddr_bench::enter_new_namespace()) return 77;

  std::vector<scenario> all;
  for (const family &f : families)
    for (std::size_t n : f.sizes) all.push_back({&f, n});
  for (scenario &s : all)
    benchmark::RegisterBenchmark((s.of->prefix + std::to_string(s.size)).c_str(), compare, &s)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();

  table_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const family &f : families) reporter.table(f);
#ifdef MYADDR_BENCH_LIBRARY_1_6
  benchmark::Shutdown();
#endif
  return reporter.failures() ? 1 : 0;
}
