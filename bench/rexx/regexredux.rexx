/* regex-redux of the Computer Language Benchmarks Game, the whole program
 * on the package: read the fasta file, strip its headers and line ends
 * with one substitution, count the nine variant patterns (caseless) with
 * PCREExecAll's counting letter, apply the five IUB substitutions one
 * after another, and print the nine counts, an empty line, and the lengths
 * of the input, of the stripped sequence and of the substituted one.
 *
 * Every step is one call over the whole text, and the text is never passed
 * to a routine of the program's own: Regina copies a string at every use
 * (an argument, PARSE ARG, RETURN), some 7 ms for each 5 MB copy.
 *   regina regexredux.rexx FASTA  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
parse arg file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
fasta = charin(file, 1, chars(file))
input_length = length(fasta)
/* "-1" from PCRESubst (nothing matched) leaves the text as it was, which
 * is right too; below -1 is a failure. */
if PCRESubst('SEQUENCE', compile('/>.*\n|\n/'), fasta, '') < -1 then call fail 'stripping'
drop fasta
clean_length = length(sequence)

variants = 'agggtaaa|tttaccct [cgt]gggtaaa|tttaccc[acg] a[act]ggtaaa|tttacc[agt]t',
  'ag[act]gtaaa|tttac[agt]ct agg[act]taaa|ttta[agt]cct aggg[acg]aaa|ttt[cgt]ccct',
  'agggt[cgt]aa|tt[acg]accct agggta[cgt]a|t[acg]taccct agggtaa[cgt]|[acg]ttaccct'
do v = 1 to words(variants)
  variant = word(variants, v)
  /* "-1", no match, sets n.0 to 0 as well. */
  if PCREExecAll('N', compile('/'variant'/i'), sequence, , 'c') < -1 then call fail variant
  say variant n.0
end

/* Pattern, replacement: in this order, each over the result of the last. */
iub = 'tHa[Nt] <4> aND|caN|Ha[DS]|WaS <3> a[NSt]|BY <2> <[^>]*> | \|[^|][^|]*\| -'
do s = 1 to words(iub) by 2
  if PCRESubst('SEQUENCE', compile('/'word(iub, s)'/'), sequence, word(iub, s + 1)) < -1 then
    call fail word(iub, s)
end
say
say input_length
say clean_length
say length(sequence)
exit 0

compile: procedure
  if PCRECompile('RE', arg(1)) <> 0 then call fail arg(1)':' re
  return re

fail:
  say 'regexredux:' arg(1) 'failed'
  exit 1
