# cmake -DPROGRAM=... -DWORK=DIR -P expect_thinned_frames.cmake: a lower
# drawing rate draws the very frames a 30 fps run draws at the same steps.
# --fps 15 --frames 60 prints frames 2, 4, ..., 120 and --fps 1 --frames 4
# frames 30, 60, 90, 120, each with the 30 fps run's checksum.
file(REMOVE_RECURSE ${WORK})
function(checksums fps frames out)
  execute_process(COMMAND ${PROGRAM} --fps ${fps} --frames ${frames} --size 160x90 --seed 5 --checksum
                          --out ${WORK}/${fps}
                  RESULT_VARIABLE code OUTPUT_VARIABLE printed ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "--fps ${fps}: exit code ${code}: ${err}")
  endif()
  string(REPLACE "${WORK}/${fps}/" "" printed "${printed}")
  string(STRIP "${printed}" printed)
  string(REPLACE "\n" ";" printed "${printed}")
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

checksums(30 120 every_step)
foreach(case IN ITEMS "15;60;2" "1;4;30")
  list(GET case 0 fps)
  list(GET case 1 frames)
  list(GET case 2 stride)
  checksums(${fps} ${frames} thinned)
  set(expected "")
  foreach(step RANGE ${stride} 120 ${stride})
    math(EXPR line "${step} - 1")
    list(GET every_step ${line} wanted)
    list(APPEND expected "${wanted}")
  endforeach()
  if(NOT thinned STREQUAL expected)
    message(FATAL_ERROR "--fps ${fps} printed\n${thinned}\nexpected\n${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
