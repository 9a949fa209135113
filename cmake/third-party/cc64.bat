@echo off
rem The C compiler of orvikc, which calls it as: cc64.bat out2.c -o out2_tcc.exe
rem For faster programs, replace the next line with: gcc -O2 %*
"%~dp0tcc\tcc.exe" %*
exit /b %errorlevel%
