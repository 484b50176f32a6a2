# Configures and builds tests/consumer against the tree, linking the objects
# of the build that runs this test, then reads the demo show with it.
#   cmake -DZARN_SOURCE_DIR=... -DZARN_BUILD_DIR=... -DCONSUMER_BUILD_DIR=...
#         -DZARN_GENERATOR=... -DZARN_CXX_COMPILER=... -DZARN_BUILD_TYPE=...
#         -DMAKE_DEMO_SHOW=... -P run_consumer_test.cmake
foreach(variable ZARN_SOURCE_DIR ZARN_BUILD_DIR CONSUMER_BUILD_DIR ZARN_GENERATOR ZARN_CXX_COMPILER MAKE_DEMO_SHOW)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(run description)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${description} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("Configuring the consumer project"
  ${CMAKE_COMMAND} -S ${ZARN_SOURCE_DIR}/tests/consumer -B ${CONSUMER_BUILD_DIR} -G ${ZARN_GENERATOR}
    -DCMAKE_CXX_COMPILER=${ZARN_CXX_COMPILER} -DCMAKE_BUILD_TYPE=${ZARN_BUILD_TYPE}
    -DZARN_SOURCE_DIR=${ZARN_SOURCE_DIR} -DZARN_REUSE_OBJECTS_FROM=${ZARN_BUILD_DIR}
    -DZARN_WITH_QT=OFF -DZARN_WITH_BENCH=OFF -DZARN_SANITIZE=OFF)
run("Building the consumer program" ${CMAKE_COMMAND} --build ${CONSUMER_BUILD_DIR} --target read_show)

set(show_folder ${CONSUMER_BUILD_DIR}/demo_show)
file(REMOVE_RECURSE ${show_folder})
run("Writing the demo show" ${MAKE_DEMO_SHOW} ${show_folder})
file(GLOB show_files ${show_folder}/*.showdata)
list(LENGTH show_files count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one show file in ${show_folder}, found: ${show_files}")
endif()
run("Reading the demo show" ${CONSUMER_BUILD_DIR}/read_show ${show_files})
if(NOT output MATCHES "^Demo Show\n.*0 caesuras\n$")
  message(FATAL_ERROR "Unexpected output of read_show:\n${output}")
endif()
message(STATUS "read_show:\n${output}")
