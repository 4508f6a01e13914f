# The shipped assets with a broken game scene in place of the shipped one: the run must end with
# exit 1 after the load check's error naming the field, and the game must not start. Called by
# CTest with CARRIAGES, ASSETS (the shipped folder), SCENE (the broken copy), EXPECT (the error
# line) and WORK.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/RunCarriages.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
file(COPY "${ASSETS}/" DESTINATION "${WORK}/assets")
file(COPY_FILE "${SCENE}" "${WORK}/assets/Scenes/Game.scene.json")

run_carriages("${WORK}/run.log" rc log --headless --frames 3600 --data-dir "${WORK}/data" --assets "${WORK}/assets")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the run exited ${rc}, not 1 (log: ${WORK}/run.log)")
endif()
string(FIND "${log}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no \"${EXPECT}\" in the run's log (${WORK}/run.log)")
endif()
string(FIND "${log}" "SwitchGameState" started)
if(NOT started EQUAL -1)
  message(FATAL_ERROR "the game started on the broken scene (log: ${WORK}/run.log)")
endif()
