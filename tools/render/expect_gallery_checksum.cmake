# cmake -DPROGRAM=... [-DRUN=emulator] [-DSCENE=name] -DFRAME=n -DCHECKSUM=hex -DWORK=DIR [-DTHREADS=n]
#       -P expect_gallery_checksum.cmake:
# frame n of the gallery scene (the animation itself without SCENE) at
# 640 x 360 with seed 7 (drawn on n threads when given) has the pinned pixel
# checksum; otherwise the test fails and says which checksum it found. RUN,
# when given, starts PROGRAM (Wine for a Windows build).
file(REMOVE_RECURSE ${WORK})
set(scene_args "")
if(SCENE)
  set(scene_args --gallery ${SCENE})
endif()
set(thread_option "")
if(THREADS)
  set(thread_option --threads ${THREADS})
endif()
execute_process(COMMAND ${RUN} ${PROGRAM} ${scene_args} --frames ${FRAME} --every ${FRAME} --size 640x360 --seed 7
                        --out ${WORK} --checksum ${thread_option}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}: ${err}")
endif()
string(REGEX MATCH "frame_[0-9]+\\.png ([0-9a-f]+)" line "${out}")
set(actual "${CMAKE_MATCH_1}")
if(NOT actual STREQUAL CHECKSUM)
  message(FATAL_ERROR "frame ${FRAME} of '${SCENE}': checksum ${actual}, pinned ${CHECKSUM} (output: ${out})")
endif()
file(REMOVE_RECURSE ${WORK})
