// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_startup RUNS COMMAND... [-- COMMAND...]...: the cost of whole
// processes.  Runs the commands in turn RUNS times, the order rotating each
// round so that none always goes first, with their output discarded, and
// prints for each the median wall time and CPU time (user and system) of
// its runs, and the median ratios of its wall and CPU times to the first
// command's in the same round.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct sample {
  double wall_us;
  double cpu_us;
};

double micros(const timeval &t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); }

double now_us() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool run(std::vector<char *> &argv, sample &s) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  double start = now_us();
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status;
  rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  s.wall_us = now_us() - start;
  s.cpu_us = micros(usage.ru_utime) + micros(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
  int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  std::vector<std::vector<char *>> commands(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  if (runs <= 0 || std::any_of(commands.begin(), commands.end(), [](auto &c) { return c.empty(); })) {
    std::fputs("usage: myaddr_startup RUNS COMMAND... [-- COMMAND...]...\n", stderr);
    return 2;
  }
  for (auto &c : commands) c.push_back(nullptr);

  std::size_t n = commands.size();
  std::vector<std::vector<sample>> samples(n, std::vector<sample>(static_cast<std::size_t>(runs)));
  for (int round = -1; round < runs; ++round) {  // round -1 warms the caches
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t which = (k + static_cast<std::size_t>(round + 1)) % n;
      sample s;
      if (!run(commands[which], s)) {
        std::fprintf(stderr, "myaddr_startup: %s failed\n", commands[which][0]);
        return 1;
      }
      if (round >= 0) samples[which][static_cast<std::size_t>(round)] = s;
    }
  }

  std::printf("%-40s %10s %10s %13s %13s\n", "command", "wall (us)", "CPU (us)", "wall / first", "CPU / first");
  for (std::size_t k = 0; k < n; ++k) {
    std::vector<double> wall, cpu, wall_ratio, cpu_ratio;
    for (int r = 0; r < runs; ++r) {
      const sample &s = samples[k][static_cast<std::size_t>(r)];
      wall.push_back(s.wall_us);
      cpu.push_back(s.cpu_us);
      const sample &first = samples[0][static_cast<std::size_t>(r)];
      wall_ratio.push_back(s.wall_us / first.wall_us);
      cpu_ratio.push_back(s.cpu_us / first.cpu_us);
    }
    std::string name;
    for (char **a = commands[k].data(); *a; ++a) name += (name.empty() ? "" : " ") + std::string(*a);
    std::printf("%-40s %10.0f %10.0f %13.3f %13.3f\n", name.c_str(), median(wall), median(cpu),
                median(wall_ratio), median(cpu_ratio));
  }
  return 0;
}
