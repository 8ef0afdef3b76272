EXEC dbo.LKMV_EQ 1, 5, 0, 0, 5, 6, 7, 8, 0, 0, N'', N'', N' SELECT  DISTINCT 
[K_1_10].[O_BB] AS O_BB,[K_1_10].[O_ID] AS O_ID,OPV_IX_1_33_1_5.[OPVTT_TXT] AS VALUE_1_33_1,OPV_IX_1_33_1_5.[OPVTT_LANG] AS LANG_1_33_1,OPV_IX_1_34_1_5.[OPVWF_FNAM] AS VALUE_1_34_2,OPV_IX_1_34_1_5.[OPVWF_SIZE] AS SIZE_1_34_2,OPV_IX_1_35_1_5.[OTKEY] AS VALUE_1_35_3
 FROM 
#AllowedKeys [K_1_10]


 LEFT OUTER JOIN 
	( 
			SELECT	OP_OBB, 
					    OP_OID, 
					    OP_IL, 
					    OPV_OTPBB, 
					    OPV_OTPID, 
					    OPVTT_TXT, 
					    OPVTT_LANG 
			FROM 
			( 
					SELECT	OP_OBB, 
							    OP_OID, 
							    OP_IL, 
							    OPV_OTPBB, 
							    OPV_OTPID, 
							    OPVTT_TXT, 
							    OPVTT_LANG, 
	                ROW_NUMBER() OVER ( PARTITION BY OPVTT_OPVOPID, OPVTT_OPVOPBB 
	                                    ORDER BY  RANK_ ASC 
	                                ) AS LANG_ROWNUMBER 
					FROM 
					( 
						SELECT OPVTT_OPVOPBB, 
								   OPVTT_OPVOPID, 
								   OPVTT_OPVDAT, 
								   OPVTT_OPVTIM, 
								   OP_OBB, 
								   OP_OID, 
								   OP_IL, 
								   OPV_STAT, 
								   OPV_OTPBB, 
								   OPV_OTPID, 
								   OPVTT_TXT, 
								   OPVTT_LANG, 
								   CASE OPVTT_LANG 
									   WHEN 1033 THEN 1 
									   WHEN 1031 THEN 2 
									   ELSE  999999 
								   END		 RANK_ 
						FROM  [DBO].[IX_VIEW_ST_1_5] A WITH (NOEXPAND) 
				    WHERE 
						    A.OPV_OTPID	= 33	AND 
               A.OPV_OTPBB	= 1	AND 
               (A.OPV_STAT = 1 OR A.OP_IL = 1)	  AND 
               A.OPV_IC = 1
                
					) T 
			)T2 
			WHERE	LANG_ROWNUMBER = 1 
	)OPV_IX_1_33_1_5 
 ON 
[K_1_10].O_ID = OPV_IX_1_33_1_5.OP_OID AND 
[K_1_10].O_BB = OPV_IX_1_33_1_5.OP_OBB 

 LEFT OUTER JOIN 
 ( 
 	 	 SELECT	OP_OBB, 
 	 			    OP_OID, 
 	          OPV_OTPBB, 
 	          OPV_OTPID, 
             OPVWF_OPVOPBB, 
             OPVWF_OPVOPID, 
             OPVWF_OPVDAT, 
             OPVWF_OPVTIM, 
             OPVWF_STAT, 
             OPVWF_SIZE, 
             OPVWF_CTL, 
             OPVWF_CTH, 
             OPVWF_LWTL, 
             OPVWF_LWTH, 
             OPVWF_FNAM, 
             OPVWF_FID, 
 	 			    OP_IL, 
 	 			    OPV_STAT 
 	 	 FROM  [DBO].[IX_VIEW_PF_1_5] WITH (NOEXPAND) 
      WHERE 
        [DBO].[IX_VIEW_PF_1_5].OPV_OTPID = 34 AND 
        [DBO].[IX_VIEW_PF_1_5].OPV_OTPBB = 1 AND 
        ([DBO].[IX_VIEW_PF_1_5].OPV_STAT = 1 OR OP_IL = 1) AND 
        [DBO].[IX_VIEW_PF_1_5].OPV_IC = 1 
            
 ) OPV_IX_1_34_1_5                                                                                       
 ON 
[K_1_10].O_ID = OPV_IX_1_34_1_5.OP_OID AND 
[K_1_10].O_BB = OPV_IX_1_34_1_5.OP_OBB 

 LEFT OUTER JOIN 
 ( 
    SELECT OPVOTL_OTBB, 
           OPVOTL_OTID, 
           OP_OBB, 
           OP_OID, 
           OPV_OTPBB, 
           OPV_OTPID, 
           CONVERT(NCHAR(18), (CONVERT(VARBINARY(8),  [OPVOTL_OTBB]) + CONVERT(VARBINARY(16), [OPVOTL_OTID])), 2) AS [OTKEY] 
 	 			FROM  [DBO].[IX_VIEW_OTL_1_5] A WITH (NOEXPAND) 
 	 WHERE 
 	 	A.OPV_OTPID	=	35	AND 
 	 	A.OPV_OTPBB	=	1	AND 
 	 	(A.OPV_STAT	=	1 OR A.OP_IL = 1)	AND 
 	 	A.OPV_IC = 1
      
 )OPV_IX_1_35_1_5 
 ON 
[K_1_10].O_ID = OPV_IX_1_35_1_5.OP_OID AND 
[K_1_10].O_BB = OPV_IX_1_35_1_5.OP_OBB 

 WHERE [K_1_10].[O_STAT] = 1
 ORDER BY O_ID 
 OPTION  ( KEEP PLAN )', N'', N'', -2, -2
