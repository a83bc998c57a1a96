#include "soak.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_host.h"
#include "installation_folder.h"
#include "key_names.h"
#include "temp_folder.h"

namespace {

// A CI-sized soak; `soak --keys 1000000` runs a longer one by hand.
TEST(Soak, ARandomKeyStreamBreaksNothing) {
  const SoakReport report = RunSoak({.seed = 1, .keys = 100'000});
  for (const auto& problem : report.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(report.keys, 100'000);
  // The stream reached every part it is meant to exercise.
  EXPECT_GT(report.workspace_runs, 5);
  EXPECT_GT(report.sprites_checked, 100);
  EXPECT_GT(report.faults_injected, 50);
  EXPECT_GT(report.special_files_named, 20);
  // The heap after the first tenth of the keys is what the rest of the run needs.
  EXPECT_LT(report.peak_heap_bytes - report.early_heap_bytes, 256 * 1024)
      << report.early_heap_bytes << " bytes early, " << report.peak_heap_bytes << " at most later";
}

// The name field takes "." and "/": a save named "../RUTA.INF" must not replace the settings file
// beside the folders (the next start would end with the fatal report), and neither must a save
// over a link in the sprite folder that leads to it.
TEST(Soak, ASaveNameCannotLeaveTheSpriteFolder) {
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "a link" : "a name");
    Installation install;
    const auto settings = ReadBytes(install / "ruta.inf");
    if (through_link) std::filesystem::create_symlink("../ruta.inf", install / "SPRITES/R.SPR");
    FakeMachine fake;
    FakeHost& host = fake.host;
    host.Keys({kCommaKey});
    host.Type("bosque.pal");
    host.Keys({kEnterKey});
    host.Type("bosque.dat");
    host.Keys({kEnterKey});
    host.Type(through_link ? "sr.spr" : "s../ruta.inf");
    for (int i = 0; i < 5; ++i) host.Keys({kEnterKey});
    host.Keys({kEscapeKey});
    host.Type("s");
    host.Keys({kEnterKey});
    EXPECT_EQ(RunCutterIn(install.path(), fake.m), 0);
    EXPECT_EQ(ReadBytes(install / "ruta.inf"), settings);
    if (through_link) {
      EXPECT_TRUE(std::filesystem::is_regular_file(
          std::filesystem::symlink_status(install / "SPRITES/R.SPR")));
    }
  }
}

}  // namespace
