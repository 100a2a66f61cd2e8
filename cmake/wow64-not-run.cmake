# The i686 tests that cannot run under the WoW64 Wine yet (scripts/build-wine-wow64.sh), each with
# the reason and the plan. They are still built and registered; CTest lists them as not run.
# ostrel_wow64_not_run(<test as named in ostrel_test> "<reason. Plan: ...>")
function(ostrel_wow64_not_run name reason)
  set_property(GLOBAL PROPERTY OSTREL_WOW64_NOT_RUN_${name} "${reason}")
endfunction()
