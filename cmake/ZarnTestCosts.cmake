# ctest starts the tests of highest COST first. A fresh build folder has no
# timings of its own yet (ctest keeps them in Testing/Temporary/
# CTestCostData.txt), and by name or number the longest tests would start
# last: on two processors the run's last minutes would be one long test
# alone. The long ones are named here with their seconds on two busy
# processors (plain pass; the sanitizer pass has other tests, and follows
# the same order); the rest keep ctest's order after them. A test that grows
# long belongs here: ./test.sh prints its ten longest tests.
set(ZARN_TEST_COSTS
  musical_ui_changelogs_program_tests=190
  musical_ui_main_window_tests=155
  musical_ui_osc_program_tests=155
  musical_ui_app_shell_tests=150
  musical_ui_edit_tools2_tests=95
  musical_ui_managers_tests=85
  musical_ui_osc_program_playback_tests=70
  musical_ui_edit_tools1_tests=60
  backup_machine_tests=75
  musical_ui_edit_panel_tests=55
  musical_ui_main_backup_tests=50
  packaging_sounds_like_openmsx=100
  packaging_sounds_like_all_openmsx_0=100
  packaging_sounds_like_all_openmsx_1=100
  packaging_sounds_like_all_openmsx_2=100
  packaging_sounds_like_all_openmsx_3=100
  musical_ui_score_pdf_tests=30
  consumer_project=30
  kestrun_play_tests=25
  kestrun_play_jack_tests=20
  musical_ui_main_window_quick_tests=25
  packaging_sounds_like_abc=20
  packaging_musicxml_sounds_like=25
  packaging_sounds_like_all_abc_0=20
  packaging_sounds_like_all_abc_1=20
  packaging_sounds_like_all_abc_2=20
  packaging_sounds_like_all_abc_3=20)

# Gives the test its COST where ZARN_TEST_COSTS names it.
function(zarn_test_cost name)
  foreach(entry IN LISTS ZARN_TEST_COSTS)
    if(entry MATCHES "^([^=]+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL name)
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_2})
      return()
    endif()
  endforeach()
endfunction()
