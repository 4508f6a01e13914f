# Two runs of the main road on one data folder: a new game played by the script, then a resume
# from what it saved. Called by CTest with CARRIAGES (the program), SCRIPT (the road) and WORK.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/../programs/RunCarriages.cmake")

function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

function(expect_in text needle what)
  string(FIND "${text}" "${needle}" at)
  if(at EQUAL -1)
    fail("${what}: \"${needle}\" not found")
  endif()
endfunction()

# The value of one stored preference from --print-prefs: "key<TAB>type<TAB>value" lines.
function(pref text key out)
  string(REGEX MATCH "(^|\n)${key}\t[a-z]+\t([^\n]*)" m "${text}")
  if(NOT m)
    fail("--print-prefs shows no \"${key}\"")
  endif()
  set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

fresh_data_folder(data assets)

# --- run 1: a new game ------------------------------------------------------------------------
run_carriages("${WORK}/run1.log" rc log1 --headless --frames 36000 --data-dir "${data}" ${assets} --play "${SCRIPT}" --print-prefs)
if(NOT rc EQUAL 0)
  fail("run 1 exited ${rc} (log: ${WORK}/run1.log)")
endif()
foreach(line
    "[GameManager] SwitchGameState: NULL --> RESUME_LEVEL"
    "[GameManager] SwitchGameState: RESUME_LEVEL --> MOVE_TRAIN"
    "[FtueController]  COMPLETE at stage 2"
    "[GameManager] SwitchGameState: MOVE_TRAIN --> STATION"
    "[GameManager] SwitchGameState: STATION --> MOVE_TRAIN")
  expect_in("${log1}" "${line}" "run 1")
endforeach()
pref("${log1}" "fc_stage" stage)
if(NOT stage STREQUAL "2")
  fail("run 1 stored fc_stage ${stage}, not 2")
endif()
pref("${log1}" "sk_c" coins)
pref("${log1}" "uzenti_sd" record)
string(JSON complete GET "${record}" _isFtueComplete)
if(NOT complete)
  fail("run 1's record: _isFtueComplete is ${complete}")
endif()
string(JSON carriages LENGTH "${record}" _trainCarriages)
if(NOT carriages EQUAL 2)
  fail("run 1's record: ${carriages} entries in _trainCarriages, not 2")
endif()
string(JSON stops GET "${record}" _stationStops)
if(stops LESS 2)
  fail("run 1's record: _stationStops ${stops}")
endif()
# The two tiles bought, by their keys: the start wheel right of the aisle, the coin-and-wood tile left.
foreach(key "T-8_0_CarriageStandard" "T--8_0_CarriageStandard")
  string(FIND "${record}" "{\"_saveKey\":\"${key}\",\"_isUnlocked\":true" unlocked)
  if(unlocked EQUAL -1)
    fail("run 1's record: tile ${key} is not stored unlocked")
  endif()
endforeach()

# --- run 2: the same folder resumes -----------------------------------------------------------
set(script2 "${WORK}/resume.play")
file(WRITE "${script2}"
  "until state MOVE_TRAIN 10\n"
  "until carriages == 2 1\n"
  "until coins == ${coins} 1\n"
  "until stops >= 1 180\n"
  "quit\n")
run_carriages("${WORK}/run2.log" rc log2 --headless --frames 36000 --data-dir "${data}" ${assets} --play "${script2}" --print-prefs)
if(NOT rc EQUAL 0)
  fail("run 2 exited ${rc} (log: ${WORK}/run2.log)")
endif()
expect_in("${log2}" "[Tile]  Level Tile data loaded: " "run 2")
expect_in("${log2}" "[FtueController]  COMPLETE at stage 2" "run 2")
