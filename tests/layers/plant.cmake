# The include check run on a copy of src/ with one line planted at the top of one
# of its files, with include roots of the copy's own beside it:
#   cmake -DLAYERS=<table> -DWORK=<scratch folder> -DFILE=game/driver.cpp
#         "-DLINE=#include \"../terminal/way_out.h\"" -DEXPECT=caught|allowed -P plant.cmake
# It fails when the check's verdict is not the one expected; the check's report
# is printed either way, for the test to read the file and include it names.
cmake_minimum_required(VERSION 3.25)
include("${LAYERS}")

set(copy "${WORK}/src")
file(REMOVE_RECURSE "${WORK}")
set(patterns)
foreach(extension IN LISTS layer_extensions)
  list(APPEND patterns PATTERN "*.${extension}")
endforeach()
file(COPY "${layer_source_dir}/" DESTINATION "${copy}" FILES_MATCHING ${patterns})
# As triviast_layer makes them: one folder a layer, holding one link to it.
foreach(folder IN LISTS layer_rooted)
  file(MAKE_DIRECTORY "${WORK}/layers/${folder}")
  file(CREATE_LINK "${copy}/${folder}" "${WORK}/layers/${folder}/${folder}" SYMBOLIC)
endforeach()

if(NOT EXISTS "${copy}/${FILE}")
  message(FATAL_ERROR "plant: no file src/${FILE}")
endif()
file(READ "${copy}/${FILE}" text)
file(WRITE "${copy}/${FILE}" "${LINE}\n${text}")

execute_process(COMMAND "${CMAKE_COMMAND}" "-DLAYERS=${LAYERS}" "-DSOURCE_DIR=${copy}" "-DROOTS=${WORK}/layers"
                        -P "${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_layers.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(EXPECT STREQUAL "caught" AND result EQUAL 0)
  message(FATAL_ERROR "plant: the check let the planted line in src/${FILE} through")
elseif(EXPECT STREQUAL "allowed" AND NOT result EQUAL 0)
  message(FATAL_ERROR "plant: the check refused the planted line in src/${FILE}")
endif()
