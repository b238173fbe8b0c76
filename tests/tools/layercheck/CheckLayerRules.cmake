# The layer check over small made-up trees: each case lays out header-only libraries (in the
# order given, lowest first) and files with their includes, configures the tree and holds the
# outcome against what the case expects.
#   cmake -DQUILL_CMAKE_DIR=<repo>/cmake -DWORK_DIR=<scratch folder> -P CheckLayerRules.cmake

set(failures)

# run_case(NAME EXPECT PATTERN ENTRY...): EXPECT is pass or fail; PATTERN must be in the output of a
# failing case. An ENTRY is "lib FOLDER DEP..." (a library lib_FOLDER linking lib_DEP...) or
# "file PATH INCLUDE..." (a header including each INCLUDE in quotes).
function(run_case name expect pattern)
    set(dir ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${dir})
    set(top "cmake_minimum_required(VERSION 3.25)\nproject(${name} LANGUAGES NONE)\ninclude(${QUILL_CMAKE_DIR}/QuillTargets.cmake)\n")
    foreach(entry IN LISTS ARGN)
        separate_arguments(words UNIX_COMMAND "${entry}")
        list(POP_FRONT words kind what)
        if(kind STREQUAL "lib")
            set(deps)
            foreach(d IN LISTS words)
                list(APPEND deps lib_${d})
            endforeach()
            list(JOIN deps " " deps)
            file(WRITE ${dir}/${what}/CMakeLists.txt "quill_header_library(lib_${what} DEPS ${deps})\n")
            string(APPEND top "add_subdirectory(${what})\n")
        else()
            set(text "#pragma once\n")
            foreach(inc IN LISTS words)
                string(APPEND text "#include \"${inc}\"\n")
            endforeach()
            file(WRITE ${dir}/${what} "${text}")
        endif()
    endforeach()
    string(APPEND top "quill_check_layers()\n")
    file(WRITE ${dir}/CMakeLists.txt "${top}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
    if(expect STREQUAL "pass" AND NOT rc EQUAL 0)
        list(APPEND failures "${name}: expected to pass, failed: ${text}")
    elseif(expect STREQUAL "fail" AND rc EQUAL 0)
        list(APPEND failures "${name}: expected to fail, passed")
    elseif(expect STREQUAL "fail" AND NOT text MATCHES "${pattern}")
        list(APPEND failures "${name}: no \"${pattern}\" in: ${text}")
    endif()
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# Includes along the links, directly or through a library between, and beside the file itself.
run_case(linked pass ""
    "lib a" "lib b a" "lib c b"
    "file a/A.h" "file b/B.h a/A.h Own.h" "file b/Own.h" "file c/C.h b/B.h a/A.h")
# A file no library holds (a test's, say) is no library's business.
run_case(unowned pass ""
    "lib a" "file a/A.h tests/Fixture.h" "file tests/Fixture.h")
# A library below includes one above: the include runs up without a link.
run_case(include_up fail "a/A.h \\(lib_a\\) includes b/B.h \\(lib_b\\), which lib_a does not link"
    "lib a" "lib b a" "file a/A.h b/B.h" "file b/B.h")
# Above, but neither linked nor reached through a link.
run_case(include_unlinked fail "c/C.h \\(lib_c\\) includes a/A.h \\(lib_a\\), which lib_c does not link"
    "lib a" "lib b" "lib c b" "file a/A.h" "file b/B.h" "file c/C.h a/A.h")
# A path from the top wins over none beside the file, and a relative one is read as the compiler does.
run_case(include_relative fail "b/B.h \\(lib_b\\) includes ../c/C.h \\(lib_c\\)"
    "lib a" "lib b a" "lib c" "file a/A.h" "file b/B.h ../c/C.h" "file c/C.h")
# A link upwards.
run_case(link_up fail "lib_a links lib_b, which is not below it"
    "lib a b" "lib b" "file a/A.h" "file b/B.h")

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
