~Version
 VERS. 3.0 : CWLS LOG ASCII STANDARD - VERSION 3.0
 WRAP. NO : One line per depth step
 DLM . SPACE : Blanks between values
~Well
 STRT.M 1000.0 : First index value
 STOP.M 1002.0 : Last index value
 STEP.M 1.0 : Step
 NULL. -999.25 : Null value
 WELL. Two sets : Well name
 UWI . W1 : Unique well id
 CTRY. CA : Country
~Log_Parameter[1]
 RUN . 1 : Run
~Log_Definition[1]
 DEPT.M : Depth {F}
 GR  .API : Gamma ray {F}
 TVD .M : True vertical depth {F}
~Log_Data[1] | Log_Definition[1]
1000.0 10 999.0
1001.0 20 1000.0
1002.0 30 1001.0
~Log_Parameter[2]
 RUN . 2 : Run
~Log_Definition[2]
 MD  .M : Measured depth {F}
 TVD .M : True vertical depth {F}
~Log_Data[2] | Log_Definition[2]
1000.0 998.5
1001.0 999.5
1002.0 1000.5
