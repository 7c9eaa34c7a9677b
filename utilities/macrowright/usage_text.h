/*
 * Holds the help text as raw string constants, cut into blocks so that a shorter form can reuse
 * some of them. Only the first block is a format string; the others contain no percent signs.
 * Being static, the arrays can be included in several source files without clashing at link time.
 */
#pragma once

// Usage text of macrowright, in four blocks. The short form prints blocks 2 and 4.
// Block 1 holds one %s for the program name.
static const char kUsageBlock1[] = R"USAGE(Usage: %s --swinfo <filename> [OPTION]...

  --swinfo <filename>      Input file (TREL Builder .swinfo file)

Options:
  --trel <filename>        Use filename for TREL filename in header files
)USAGE";
// Carries on the option list begun in block 1, so it starts with an indented option and no blank
// line. In the short form it comes first, without the usage line, --swinfo and --trel.
static const char kUsageBlock2[] = R"USAGE(  --output-dir <dirname>   Put multiple header files in dirname (default is '.')
  --single <filename>      Create single header file called filename
  --single-prefix <prefix> Prefix macros from selected single master
  --module <moduleName>    Module name when creating single header file
  --master <masterName>    Master name when creating single header file
  --format <type>          Header file format (default is "h")
  --silent                 Don't display normal messages
  --help                   Display this help message
)USAGE";
// The line break right after the opening parenthesis is part of the text and prints a blank line
// before the paragraph.
static const char kUsageBlock3[] = R"USAGE(
Create header file(s) with information from your TREL Builder system.
The TREL Builder system description is a *.swinfo file.
Use the 'trelinfo2swinfo' utility to create a *.swinfo file for your system from
the *.trelinfo created by TREL Builder during system generation.
)USAGE";
// The type column lists the words for --format, and the rows show the same macro FOO with value 12
// in each syntax. The raw string ends only at its USAGE delimiter, so the quotes and parentheses
// in the samples need no escaping.
static const char kUsageBlock4[] = R"USAGE(
Supported header file formats:
  type suffix            uses                       example
  ==== ======  ========================== ======================
  h     .h     C/C++ header file for cpp  #define FOO 12
  m4    .m4    macro file for m4          m4_define("FOO", 12)
  sh    .sh    shell scripts              FOO=12
  mk    .mk    makefiles                  FOO := 12
  pm    .pm    Perl scripts               $macros{FOO} = 12;

By default, multiple header files are created.  There is one header file for
the entire system and one header file for each master group in each module.
A master group is a set of masters in a module in the same address space.
In general, a module may have multiple master groups.
Addresses and available devices are a function of the master group.

Alternatively, the --single option creates one header file for one master group.
If there is one CPU module in the TREL Builder system with one master group,
the header file will be generated for that CPU's master group.
If there are no CPU modules but there is one module with one master group,
the header file will be generated for that module's master group.
The --module and --master options can be used to override these defaults
If the chosen module has multiple master groups, the
--master option specifies the name of a master in the desired master group.
)USAGE";
