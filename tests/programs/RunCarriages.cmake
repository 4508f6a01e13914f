# Shared by the scripts that run the program under CTest.

# Runs the program with ARGN; its output and errors together go to `logFile` and to `logVar`,
# its exit code to `rcVar`.
function(run_carriages logFile rcVar logVar)
  execute_process(COMMAND "${CARRIAGES}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(WRITE "${logFile}" "${out}${err}")
  set(${rcVar} "${rc}" PARENT_SCOPE)
  set(${logVar} "${out}${err}" PARENT_SCOPE)
endfunction()

# An empty data folder under WORK, and the --assets flag when ASSETS is given.
function(fresh_data_folder dataVar assetsVar)
  set(data "${WORK}/data")
  file(REMOVE_RECURSE "${data}")
  file(MAKE_DIRECTORY "${data}")
  set(${dataVar} "${data}" PARENT_SCOPE)
  if(ASSETS)
    set(${assetsVar} --assets "${ASSETS}" PARENT_SCOPE)
  else()
    set(${assetsVar} "" PARENT_SCOPE)
  endif()
endfunction()
