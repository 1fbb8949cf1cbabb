// Work done ahead on a few threads and handed back in order: operations on many files mostly wait
// on the disk (a deletion may wait for a discard, a journal write), while their output and report
// must still follow the list's order.
#ifndef QUERNEL_FILEOPS_EN_PARALLELE_H_
#define QUERNEL_FILEOPS_EN_PARALLELE_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace quernel {

// Calls travail(etat, i) for every i in [0, n) and hands every result to suite(i, resultat) on
// the calling thread, in the order of i. Up to `fils` extra threads share the calls with the
// calling thread, each thread with its own default-constructed Etat. Indexes go out in lots
// [i, finDeLot(i)), each done in a row by one thread (an answer not past i, or past n, makes a lot
// of one); no lot starts more than `avance` past the next result to hand over. Without extra
// threads (`fils` == 0, or none could be started) the lots and the results alternate on the
// calling thread. An exception thrown by finDeLot, travail or suite stops the work (the calls
// under way are finished), every thread is joined, and the first exception reaches the caller;
// suite is not called again after it. Once `arretExterne` is set no lot is started any more: the
// lots under way are finished and every result done is still handed over, in order, so that what
// was done is never left unsaid; the indexes after them are not done.
template <typename Etat, typename FinDeLot, typename Travail, typename Suite>
void TraiteEnParallele(std::size_t n, unsigned fils, std::size_t avance, FinDeLot finDeLot,
                       Travail travail, Suite suite,
                       const std::atomic<bool>* arretExterne = nullptr) {
  using Resultat = std::invoke_result_t<Travail&, Etat&, std::size_t>;
  constexpr std::size_t kPersonne = SIZE_MAX;
  if (avance == 0) avance = 1;

  // The fast path uses atomics only; the mutex and conditions serve a thread that must sleep.
  struct Partage {
    std::atomic<std::size_t> prochain{0};          // next index to hand out
    std::atomic<std::size_t> attendu{0};           // next index whose result is handed over
    std::atomic<std::size_t> guetteur{kPersonne};  // the index the caller sleeps on
    std::atomic<int> filsEnAttente{0};             // threads asleep at the `avance` bound
    std::atomic<bool> arret{false};
    std::mutex m;
    std::condition_variable pourAppelant, pourFils;
    std::exception_ptr erreur;  // the first exception; guarded by m
    std::unique_ptr<Resultat[]> resultats;
    std::unique_ptr<std::atomic<unsigned char>[]> pret;

    // Keeps the first exception and stops everything.
    void Echoue(std::exception_ptr e) {
      {
        std::lock_guard<std::mutex> verrou(m);
        if (!erreur) erreur = std::move(e);
      }
      Arrete();
    }
    void Arrete() {
      {
        std::lock_guard<std::mutex> verrou(m);
        arret = true;
      }
      pourAppelant.notify_all();
      pourFils.notify_all();
    }
  } p;
  p.resultats = std::make_unique<Resultat[]>(n);
  p.pret = std::make_unique<std::atomic<unsigned char>[]>(n);

  enum class Prise { Prise, Borne, Fin };
  // Takes the next lot [debut, fin) unless none is left or it starts beyond the bound.
  auto prend = [&](std::size_t& debut, std::size_t& fin) {
    std::size_t j = p.prochain.load();
    for (;;) {
      if (j >= n || p.arret.load() || (arretExterne != nullptr && arretExterne->load()))
        return Prise::Fin;
      if (j >= p.attendu.load() + avance) return Prise::Borne;
      std::size_t k = finDeLot(j);
      if (k <= j || k > n) k = j + 1;
      if (p.prochain.compare_exchange_weak(j, k)) {
        debut = j;
        fin = k;
        return Prise::Prise;
      }
    }
  };
  auto faisUn = [&](Etat& etat, std::size_t i) {
    try {
      p.resultats[i] = travail(etat, i);
    } catch (...) {
      p.Echoue(std::current_exception());
      return false;
    }
    // Both sides store before they load (sequentially consistent), so either this thread sees
    // the caller waiting for i or the caller sees the result before it sleeps.
    p.pret[i].store(1);
    if (p.guetteur.load() == i) {
      std::lock_guard<std::mutex> verrou(p.m);
      p.pourAppelant.notify_one();
    }
    return true;
  };
  auto fais = [&](Etat& etat, std::size_t debut, std::size_t fin) {
    for (std::size_t i = debut; i < fin && !p.arret.load() && faisUn(etat, i); ++i) {
    }
  };
  auto fil = [&] {
    try {
      Etat etat;
      for (;;) {
        std::size_t debut = 0, fin = 0;
        switch (prend(debut, fin)) {
          case Prise::Fin:
            return;
          case Prise::Borne: {
            std::unique_lock<std::mutex> verrou(p.m);
            ++p.filsEnAttente;
            p.pourFils.wait(verrou, [&] {
              const std::size_t j = p.prochain.load();
              return p.arret.load() || j >= n || j < p.attendu.load() + avance ||
                     (arretExterne != nullptr && arretExterne->load());
            });
            --p.filsEnAttente;
            break;
          }
          case Prise::Prise:
            fais(etat, debut, fin);
            break;
        }
      }
    } catch (...) {
      p.Echoue(std::current_exception());  // from finDeLot or Etat: the caller rethrows it
    }
  };

  // Stops and joins the threads on every way out, an exception from suite included.
  struct Fils {
    Partage& p;
    std::vector<std::thread> t;
    ~Fils() {
      p.Arrete();
      for (std::thread& x : t) x.join();
    }
  } threads{p, {}};
  for (unsigned k = 0; k < fils && k + 1 < n; ++k) {
    try {
      threads.t.emplace_back(fil);
    } catch (const std::system_error&) {
      break;  // fewer threads, or none: the work still gets done
    }
  }

  Etat etat;
  for (std::size_t i = 0; i < n && !p.arret.load();) {
    if (p.pret[i].load()) {
      suite(i, p.resultats[i]);
      p.attendu.store(++i);
      if (p.filsEnAttente.load() > 0) {
        std::lock_guard<std::mutex> verrou(p.m);
        p.pourFils.notify_all();
      }
      continue;
    }
    // The next result is not there yet: rather than sleep, take a share of the work.
    std::size_t debut = 0, fin = 0;
    if (prend(debut, fin) == Prise::Prise) {
      fais(etat, debut, fin);
      continue;
    }
    // Stopped from outside: the results of the lots taken are all handed over; none is taken now.
    if (arretExterne != nullptr && arretExterne->load() && i >= p.prochain.load()) break;
    std::unique_lock<std::mutex> verrou(p.m);
    p.guetteur.store(i);
    p.pourAppelant.wait(verrou, [&] { return p.pret[i].load() || p.erreur; });
    p.guetteur.store(kPersonne);
    if (p.erreur) break;
  }
  std::exception_ptr erreur;
  {
    std::lock_guard<std::mutex> verrou(p.m);
    erreur = p.erreur;
  }
  if (erreur) std::rethrow_exception(erreur);  // the threads are joined on the way out
}

}  // namespace quernel

#endif  // QUERNEL_FILEOPS_EN_PARALLELE_H_
