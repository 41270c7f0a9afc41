/* Whole-text substitution: one PCRESubst over the whole file.  Prints the
 * length of the result, as bench_whole subst does.
 *   regina whole_subst.rexx PATTERN REPLACEMENT FILE */
parse arg pattern replacement file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
subject = charin(file, 1, chars(file))
if PCRECompile('RE', pattern) <> 0 then do
  say 'compile:' re
  exit 1
end
if PCRESubst('OUT', re, subject, replacement) < -1 then do
  say 'PCRESubst failed'
  exit 1
end
say length(out)
