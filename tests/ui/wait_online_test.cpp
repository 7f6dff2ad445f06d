// The waiting dialog's steps for event sequences.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/wait_online.h"

namespace {

using Step = sx::WaitOnlineStep;

// What can happen to the dialog: it opens, its timer fires, a probe ends in failure or success, or
// the offline button is pressed.
enum class Event { Open, Tick, Fail, Succeed, Button };

// Turns one event into the matching model call and returns the step the model asks for, so a case
// can be written as two parallel lists.
Step feed(sx::WaitOnlineModel& model, Event e) {
  switch (e) {
    case Event::Open: return model.opened();
    case Event::Tick: return model.timerFired();
    case Event::Fail: return model.probeFinished(false);
    case Event::Succeed: return model.probeFinished(true);
    case Event::Button: return model.offlineChosen();
  }
  return Step::None;
}

TEST(WaitOnlineModel, EventSequences) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    // One step per event, in the same order; None marks an event the model ignores.
    std::vector<Step> steps;
    // Empty while the dialog is undecided, true once it closed online, false once it closed
    // offline. The first decision stays, whatever events follow.
    std::optional<bool> outcome;
  };
  using E = Event;
  using S = Step;
  const Case cases[] = {
      {"open arms the timer, nothing else", {E::Open}, {S::StartTimer}, std::nullopt},
      {"tick probes; success closes online",
       {E::Open, E::Tick, E::Succeed},
       {S::StartTimer, S::StartProbe, S::CloseOnline},
       true},
      {"failed probe re-arms the timer and the next tick probes again",
       {E::Open, E::Tick, E::Fail, E::Tick, E::Fail, E::Tick, E::Succeed},
       {S::StartTimer, S::StartProbe, S::StartTimer, S::StartProbe, S::StartTimer, S::StartProbe, S::CloseOnline},
       true},
      {"no second probe while one runs",
       {E::Open, E::Tick, E::Tick, E::Fail},
       {S::StartTimer, S::StartProbe, S::None, S::StartTimer},
       std::nullopt},
      {"button closes offline at once", {E::Open, E::Button}, {S::StartTimer, S::CloseOffline}, false},
      {"button during a probe; its late success does not turn the program online",
       {E::Open, E::Tick, E::Button, E::Succeed, E::Tick},
       {S::StartTimer, S::StartProbe, S::CloseOffline, S::None, S::None},
       false},
      {"after closing online, the button changes nothing",
       {E::Open, E::Tick, E::Succeed, E::Button, E::Open},
       {S::StartTimer, S::StartProbe, S::CloseOnline, S::None, S::None},
       true},
      {"a result without a probe is ignored",
       {E::Open, E::Succeed, E::Fail, E::Tick},
       {S::StartTimer, S::None, S::None, S::StartProbe},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh model per case, since probe state and outcome carry over from one event to the next.
    sx::WaitOnlineModel model;
    std::vector<Step> steps;
    for (Event e : c.events) steps.push_back(feed(model, e));
    EXPECT_EQ(steps, c.steps) << c.name;
    EXPECT_EQ(model.outcome(), c.outcome) << c.name;
  }
}

// The flag is set from the timer firing until the probe's result arrives. Opening the dialog only
// arms the timer, so it is still false then, and a failed probe clears it again.
TEST(WaitOnlineModel, ProbingFlagFollowsTheProbe) {
  sx::WaitOnlineModel model;
  model.opened();
  EXPECT_FALSE(model.probing());
  model.timerFired();
  EXPECT_TRUE(model.probing());
  model.probeFinished(false);
  EXPECT_FALSE(model.probing());
}

}  // namespace
