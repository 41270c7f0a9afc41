
/* ---- The shared harness, appended to every suite by run-rexx.sh. ----
 * A suite calls load_package first and ends with: exit done()
 * Routines share the suite's variables (no PROCEDURE) so that they can read
 * the stems a suite fills; their own variables begin with harness_. */

load_package:
  call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
  harness_rc = PCRELoad()
  if harness_rc <> '0' then call harness_fail 'PCRELoad', harness_rc, '0'
  return

/* by_backend pcre1-answer, pcre2-answer: the answer of the library this
 * build uses, for the rows whose answer moves with the backend (README's
 * table of differences says why); every other row has one answer. */
by_backend:
  if value('TOLMABIN_BACKEND', , 'ENVIRONMENT') == 'pcre2' then return arg(2)
  return arg(1)

/* check label, got, expected: exact comparison of two texts. */
check:
  harness_checks = harness_count('harness_checks') + 1
  if arg(2) == arg(3) then return 1
  call harness_fail arg(1), arg(2), arg(3)
  return 0

/* check_stem label, stem, expected: expected is stem.0 then every element
 * up to stem.(stem.0), blank-separated, or the word UNSET when stem.0 must
 * not have been set since the last drop. */
check_stem:
  parse arg harness_label, harness_stem, harness_expected
  harness_got = ''
  if symbol(harness_stem'.0') <> 'VAR' then harness_got = 'UNSET'
  else do
    harness_n = value(harness_stem'.0')
    harness_got = harness_n
    if datatype(harness_n, 'W') then do harness_i = 1 to harness_n
      harness_got = harness_got value(harness_stem'.'harness_i)
    end
  end
  return check(harness_label, harness_got, harness_expected)

/* raises label, call-text, error: the call must raise that REXX error
 * (40 for a refused argument count). */
raises:
  parse arg harness_label, harness_code, harness_error
  harness_raised = harness_try(harness_code)
  return check(harness_label, harness_raised, harness_error)

harness_try:
  signal on syntax name harness_caught
  interpret 'harness_value =' arg(1)
  signal off syntax
  return 'no error, value' harness_value
harness_caught:
  return rc

harness_fail:
  harness_failures = harness_count('harness_failures') + 1
  say 'FAIL' arg(1)
  say '   got:      'harness_show(arg(2))
  say '   expected: 'harness_show(arg(3))
  return

harness_show:
  if verify(arg(1), xrange('20'x, '7E'x)) = 0 then return '"'arg(1)'"'
  return "'"c2x(arg(1))"'x"

harness_count:
  if symbol(arg(1)) == 'VAR' then return value(arg(1))
  return 0

done:
  say harness_count('harness_checks') 'checks,' harness_count('harness_failures') 'failures'
  return harness_count('harness_failures') > 0
