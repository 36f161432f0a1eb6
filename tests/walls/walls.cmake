# The walls between the engine's rooms, and around the libraries behind them, proved by building:
# each case is a small program built against one target that must fail the way the wall makes it
# fail. The control builds every room's public headers from the top, so a case cannot pass just
# because nothing builds.
set(HR_WALLS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/walls)

# A program from walls/<source>.cpp built against `target`; the test passes when the build's
# output matches `expect`, or, with an empty `expect`, when it builds.
function(hr_wall name source target expect)
  add_executable(wall_${name} EXCLUDE_FROM_ALL ${HR_WALLS_DIR}/${source}.cpp)
  target_link_libraries(wall_${name} PRIVATE ${target})
  add_test(NAME walls.${name}
           COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target wall_${name})
  # They share the build tree; one at a time.
  set_tests_properties(walls.${name} PROPERTIES RESOURCE_LOCK hr_build_tree)
  if(expect)
    set_tests_properties(walls.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expect}")
  endif()
endfunction()

# name                          source                   built against      the build must say
hr_wall(bullet_outside_physics  bullet_header            hr_app             "btBulletDynamicsCommon.h: No such file")
hr_wall(physics_internal        physics_internal_header  hr_app             "internal/constraint_owner.h: No such file")
hr_wall(sdl_outside_platform    sdl_header               hr_app             "SDL.h: No such file")
hr_wall(gl_outside_backend      gl_call                  hr_game            "undefined reference to .glClear")
hr_wall(game_draws_no_gl        gl_backend_header        hr_game            "engine/gl/render_system.h: No such file")
hr_wall(render_below_ui         ui_header                hr_engine_render   "engine/ui/canvas.h: No such file")
hr_wall(audio_below_platform    sdl_audio_header         hr_engine_audio    "engine/platform/sdl_audio_output.h: No such file")
hr_wall(public_headers          public_headers           hr_app             "")
