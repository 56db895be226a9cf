# wf_embed_folder(name INPUT dir SYMBOL sym [DEPENDS ...]): packs `dir` into a generated .cpp
# (its path in ${name}_SOURCE) defining wf::generated::<sym>. With DEPENDS (a build step that
# writes `dir`), the files of `dir` are not globbed: that step's output changes under the build.
function(wf_embed_folder name)
    cmake_parse_arguments(ARG "" "INPUT;SYMBOL" "DEPENDS" ${ARGN})
    set(output ${WF_GENERATED_DIR}/${name}.cpp)
    set(inputs "")
    if(NOT ARG_DEPENDS)
        file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${ARG_INPUT}/*)
    endif()
    add_custom_command(
        OUTPUT ${output}
        COMMAND wrenfold-embed --input ${ARG_INPUT} --output ${output} --symbol ${ARG_SYMBOL}
        DEPENDS wrenfold-embed ${inputs} ${ARG_DEPENDS}
        COMMENT "Embedding ${ARG_INPUT}")
    set(${name}_SOURCE ${output} PARENT_SCOPE)
endfunction()

# The front end's build output, or the fixture page while the front end is not in the tree. The
# web build runs as part of the native build whenever its sources change.
function(wf_front_end_folder out_dir out_depends)
    set(web ${CMAKE_SOURCE_DIR}/web)
    if(EXISTS ${web}/package.json)
        # Every input of `npm run build` (type check included, so the tests and the fake
        # services' types they import), never node_modules/ or the output folder out/. The
        # settings files are globbed so that a build-settings.env created later is seen too.
        file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
            ${web}/src/* ${web}/public/* ${web}/build/* ${web}/test/*)
        file(GLOB web_top_files CONFIGURE_DEPENDS
            ${web}/index.html ${web}/*.config.* ${web}/package.json ${web}/package-lock.json
            ${web}/tsconfig*.json ${web}/.env*
            ${CMAKE_SOURCE_DIR}/config/build-settings*.env
            ${CMAKE_SOURCE_DIR}/tools/fake-services/server.d.ts)
        list(APPEND web_sources ${web_top_files})
        # The list itself is an input: a file removed (build-settings.env, a source) changes the
        # build as much as one edited. Written only when the list changes.
        list(JOIN web_sources "\n" web_input_list)
        set(web_inputs_file ${CMAKE_BINARY_DIR}/web-build-inputs.txt)
        file(CONFIGURE OUTPUT ${web_inputs_file} CONTENT "${web_input_list}\n" @ONLY)
        list(APPEND web_sources ${web_inputs_file})
        set(stamp ${CMAKE_BINARY_DIR}/web-build.stamp)
        add_custom_command(
            OUTPUT ${stamp}
            COMMAND npm --prefix ${web} run build
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${web_sources}
            WORKING_DIRECTORY ${web}
            COMMENT "Building the front end (npm run build)")
        set(${out_dir} ${web}/out PARENT_SCOPE)
        set(${out_depends} ${stamp} PARENT_SCOPE)
    else()
        set(${out_dir} ${CMAKE_SOURCE_DIR}/tests/fixtures/page PARENT_SCOPE)
        set(${out_depends} "" PARENT_SCOPE)
    endif()
endfunction()
