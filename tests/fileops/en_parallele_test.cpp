/*
 * Tests TraiteEnParallele, which runs a work function over indexes 0 to n-1 on worker threads,
 * each thread with its own EtatFil, groups indexes into lots through a lot-end function, and hands
 * each result to a consumer in index order. The tests check that results arrive in order, that
 * each index is worked exactly once, and that work never runs more than the advance plus one lot
 * ahead of what the consumer has taken. They also check that two threads really overlap, and that
 * an exception from the lot function, the work or the consumer comes out of the call and stops the
 * work near that point.
 */
#include "fileops/en_parallele.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quernel {
namespace {

// Remembers the thread that made it, so that a test can tell whether states are shared.
struct EtatFil {
  std::thread::id fil = std::this_thread::get_id();
  int appels = 0;
};

TEST(TraiteEnParallele, ResultatsDansLOrdreChaqueIndexUneFois) {
  struct Cas {
    std::size_t n;
    unsigned fils;
    std::size_t avance;
    std::size_t lot;  // lots of this size; 0: the lot function answers nonsense (taken as 1)
  } const kCas[] = {
      {0, 3, 8, 1},     {1, 3, 8, 1},    {2, 3, 8, 5},       {1000, 0, 8, 1}, {1000, 3, 1, 1},
      {1000, 3, 64, 7}, {1000, 1, 0, 3}, {1000, 3, 256, 32}, {500, 3, 16, 0}, {3000, 8, 40, 4},
  };
  for (const Cas& c : kCas) {
    SCOPED_TRACE("n=" + std::to_string(c.n) + " fils=" + std::to_string(c.fils) +
                 " avance=" + std::to_string(c.avance) + " lot=" + std::to_string(c.lot));
    // Atomic counters, one per index, because several threads increment them; any value other than
    // 1 means an index was skipped or worked twice.
    std::vector<std::atomic<int>> faits(c.n);
    std::vector<std::size_t> recus;
    std::atomic<std::size_t> rendus{0};
    std::atomic<bool> tropLoin{false}, etatPartage{false};
    const std::size_t lotMax = std::max<std::size_t>(c.lot, 1);
    // The bound check treats an advance of 0 as 1, so the case {1000, 1, 0, 3} still has a nonzero
    // window.
    const std::size_t avance = std::max<std::size_t>(c.avance, 1);
    TraiteEnParallele<EtatFil>(
        c.n, c.fils, c.avance,
        [&](std::size_t i) {
          if (c.lot == 0) return i % 2 ? i : c.n + 5;  // neither moves past i sensibly
          return std::min(c.n, i + c.lot);
        },
        [&](EtatFil& etat, std::size_t i) {
          // An EtatFil remembers the thread that made it, so a state reused from another thread
          // flags sharing.
          if (etat.fil != std::this_thread::get_id()) etatPartage = true;
          ++etat.appels;
          ++faits[i];
          // A lot starts before the bound; its last index is at most lotMax - 1 further.
          if (i >= rendus.load() + avance + lotMax) tropLoin = true;
          return i * 3 + 1;
        },
        [&](std::size_t i, std::size_t r) {
          EXPECT_EQ(r, i * 3 + 1);
          recus.push_back(i);
          ++rendus;
        });
    std::vector<std::size_t> attendu(c.n);
    for (std::size_t i = 0; i < c.n; ++i) attendu[i] = i;
    EXPECT_EQ(recus, attendu);
    EXPECT_TRUE(std::all_of(faits.begin(), faits.end(), [](const auto& f) { return f == 1; }));
    EXPECT_FALSE(tropLoin);
    EXPECT_FALSE(etatPartage);
  }
}

TEST(TraiteEnParallele, LesFilsTravaillentEnMemeTemps) {
  // Index 0 waits until index 1 is done: only another thread can do it meanwhile.
  std::mutex m;
  std::condition_variable cv;
  bool unFait = false;
  bool attenteAboutie = false;
  TraiteEnParallele<EtatFil>(
      2, 1, 8, [](std::size_t i) { return i + 1; },
      [&](EtatFil&, std::size_t i) {
        std::unique_lock<std::mutex> verrou(m);
        if (i == 1) {
          unFait = true;
          cv.notify_all();
        } else {
          // Index 0 blocks until index 1 is done, which only another thread can do meanwhile.
          // After 30 seconds without that, the wait gives up and the test fails rather than hangs.
          attenteAboutie = cv.wait_for(verrou, std::chrono::seconds(30), [&] { return unFait; });
        }
        return 0;
      },
      [](std::size_t, int) {});
  EXPECT_TRUE(attenteAboutie);
}

TEST(TraiteEnParallele, ExceptionDuTravailOuDuLot) {
  for (const bool duLot : {false, true}) {
    for (unsigned fils : {0u, 3u}) {
      SCOPED_TRACE(std::string(duLot ? "finDeLot" : "travail") + " fils=" + std::to_string(fils));
      std::vector<std::size_t> recus;
      std::atomic<int> apres{0};
      try {
        TraiteEnParallele<EtatFil>(
            2000, fils, 16,
            [&](std::size_t i) {
              if (duLot && i == 37) throw std::runtime_error("trente-sept");
              return i + 1;
            },
            [&](EtatFil&, std::size_t i) {
              if (!duLot && i == 37) throw std::runtime_error("trente-sept");
              // With an advance of 16, work started beyond index 53 would show that the threads
              // were not held back after the failure at 37.
              if (i > 37 + 16) ++apres;
              return 0;
            },
            [&](std::size_t i, int) { recus.push_back(i); });
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "trente-sept");
      }
      ASSERT_LE(recus.size(), 37u);  // nothing at or after the failed index is handed over
      for (std::size_t i = 0; i < recus.size(); ++i) EXPECT_EQ(recus[i], i);
      EXPECT_EQ(apres, 0);  // the bound held the threads back
    }
  }
}

TEST(TraiteEnParallele, ExceptionDeLaSuite) {
  for (unsigned fils : {0u, 3u}) {
    SCOPED_TRACE(fils);
    std::atomic<std::size_t> plusLoin{0};
    std::size_t dernier = 0;
    EXPECT_THROW(TraiteEnParallele<EtatFil>(
                     5000, fils, 32, [](std::size_t i) { return i + 1; },
                     [&](EtatFil&, std::size_t i) {
                       std::size_t vu = plusLoin.load();
                       // Raises plusLoin to the largest index worked on. On failure,
                       // compare_exchange_weak reloads vu, and the loop ends once vu is at least
                       // i.
                       while (i > vu && !plusLoin.compare_exchange_weak(vu, i)) {
                       }
                       return 0;
                     },
                     [&](std::size_t i, int) {
                       dernier = i;
                       if (i == 100) throw std::logic_error("cent");
                     }),
                 std::logic_error);
    // The consumer was never called again after it threw at index 100.
    EXPECT_EQ(dernier, 100u);
    EXPECT_LT(plusLoin.load(), 100u + 1 + 32);  // stopped at the bound, not run to the end
  }
}

}  // namespace
}  // namespace quernel
